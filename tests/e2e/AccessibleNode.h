#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

// One element of a program's window as a screen reader sees it through the AT-SPI registry, and what a
// screen reader can do with it. Nothing is cached: every question goes to the program.
class AccessibleNode {
public:
    // The running program of that application name and process; none while it is not on the accessibility
    // bus. Every program of a session shares the bus, so the name alone may find another copy.
    static std::optional<AccessibleNode> application(const QString& name, qint64 processId);

    // The element of that process that takes the focus while the action runs, as a screen reader learns
    // of it from the program's events (a menu's item, which no window lists); none within the time.
    static std::optional<AccessibleNode> focusedDuring(const std::function<void()>& action, qint64 processId,
                                                       int timeoutMs);

    QString name() const;
    std::optional<AccessibleNode> parent() const;
    QString description() const;
    // The role as AT-SPI names it: "frame", "push button", "check box", "page tab", "label"…
    QString role() const;
    // A state by its AT-SPI name: "focused", "checked", "showing", "enabled"…
    bool hasState(const char* state) const;
    // Every state it reports, by its AT-SPI name.
    QStringList states() const;
    // Where the element lies on the screen.
    QRect extents() const;
    // The text of a label, field or other element with text.
    QString text() const;
    // A slider's or other ranged element's numbers, as its value tells them; none without a value.
    struct Range {
        double current, minimum, maximum;
    };
    std::optional<Range> range() const;
    std::vector<AccessibleNode> children() const;
    // Where the element says it stands among its parent's children (-1 for nowhere), and whether its
    // parent lists it there: what a reader asks of an element it hears of, to find where it is.
    int indexInParent() const;
    bool listedByParent() const;
    // The number of children the program reports now, and the one it gives at a number as it is asked
    // now (none when it says there is none): a screen reader's two questions, each sent on its own.
    int childCount() const;
    std::optional<AccessibleNode> child(int index) const;
    // A list's or table's number of rows as its table tells it (-1 for none), and whether it says the
    // cell at that row and column is selected (none when it gave no answer).
    int rowCount() const;
    std::optional<bool> cellSelected(int row, int column) const;

    // The first element at or below this one with that role (empty for any) and name, depth first.
    std::optional<AccessibleNode> find(const QString& role, const QString& name) const;
    // Every element below this one, depth first.
    std::vector<AccessibleNode> descendants() const;
    // Every element below this one that reports showing, with none inside one that does not: in the
    // order a screen reader reads the window.
    std::vector<AccessibleNode> shownInReadingOrder() const;
    // Every element below this one that reports showing inside one that does not (this one included),
    // with the nearest such one: what a screen reader would take for on screen though it cannot be.
    std::vector<std::pair<AccessibleNode, AccessibleNode>> shownInsideHidden() const;
    // Role and name, as a failure message lists the element.
    std::string described() const;
    // Whether both stand for the same element of the program.
    bool operator==(const AccessibleNode& other) const { return object == other.object; }

    // What the program said to a question sent with ask(): whether any answer came before the time ran
    // out, whether it was an error, and the answer's values (numbers, truth values and strings, a
    // variant's content in its place).
    struct Reply {
        bool answered = false;
        bool error = false;
        QVariantList values;
    };
    // Sends a question to the program over the bus as it is, whatever interfaces the element offers, as a
    // screen reader's library does: the full interface and method name, and the arguments (each an int,
    // uint, bool or string).
    Reply ask(const QString& interface, const QString& method, const QVariantList& arguments,
              int timeoutMs) const;

    // Runs the named action ("Press", "Toggle", "SetFocus"…, compared without case); false when the
    // element has no such action or it failed.
    bool doAction(const QString& action) const;
    bool grabFocus() const;
    // Sets a slider's or other ranged element's value as a screen reader does; false when it has no value
    // or the program refused.
    bool setCurrentValue(double value) const;
    // Replaces the text of an editable element as a screen reader does (not by typing); false when it has
    // no editable text or the program refused.
    bool setText(const QString& text) const;

private:
    friend class HeardEvents;
    explicit AccessibleNode(AtspiAccessible* adopted);
    qint64 processId() const;
    void collect(std::vector<AccessibleNode>& into, bool shownOnly) const;
    void collectShownInsideHidden(const std::optional<AccessibleNode>& hidden,
                                  std::vector<std::pair<AccessibleNode, AccessibleNode>>& into) const;
    std::shared_ptr<AtspiAccessible> object;
};
