#pragma once

#include <QObject>
#include <QSet>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// The values a settings pane or a setup step shows, and what runs when one of them changes.
//
// A change runs each handler of that value once, after the code that made it has returned: when the
// outermost Change held around that code ends (an edit, a load), otherwise on the next turn of the event
// loop. A loader that sets flags around its assignments has cleared them by then. A handler never runs for
// the value that was current when it was attached, and runs again only for a value that differs from the one
// it last ran for (a value that is not a number counts as equal to another one). Handlers run in the order
// they were attached; the changes they make run their handlers in turn, for at most maxRounds rounds.
// Assignments inside silently() run no handler at all.
//
// Widgets show the values (mirror them on valueChanged, under a signal blocker) and hand edits back
// through set(); only handlers store settings.
class StateStore : public QObject {
    Q_OBJECT
public:
    template <class T> class Value;

    // A handler stays attached while its token is held.
    class Handler {
    public:
        Handler() = default;
        Handler(Handler&&) noexcept = default;
        Handler& operator=(Handler&&) noexcept;
        ~Handler();

    private:
        friend class StateStore;
        struct Entry;
        explicit Handler(std::shared_ptr<Entry> entry)
            : entry(std::move(entry)) {}
        std::shared_ptr<Entry> entry;
    };

    // While one is held, changes wait; when the outermost one ends, their handlers run. Hold one around
    // an edit, so each edit is handled before the next event, and around a load.
    class Change {
    public:
        explicit Change(StateStore& store);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        StateStore& store;
    };

    static constexpr int maxRounds = 8;

    explicit StateStore(QObject* parent = nullptr);
    ~StateStore() override;

    template <class T> Value<T> value(T initial);

    // A user's edit of one value: its handlers have run when this returns.
    template <class T> void edit(const Value<T>& value, const T& to) {
        const Change change(*this);
        value.set(to);
    }
    // The assignments made by assign run no handler: every handler takes the new values as handled.
    void silently(const std::function<void()>& assign);
    // Runs the handlers of the changes made so far, now rather than on the next turn of the event loop.
    void settle();

signals:
    // After every assignment that changed a value, silent ones included.
    void valueChanged();

private:
    struct Cell {
        virtual ~Cell() = default;
    };
    template <class T> struct TypedCell : Cell {
        explicit TypedCell(T value)
            : value(std::move(value)) {}
        T value;
    };
    template <class T> static bool same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }

    // stale: whether the value differs from the one last handled; run: handle the current value;
    // markHandled: take it as handled without running.
    Handler attach(const Cell* cell, std::function<bool()> stale, std::function<void()> run,
                   std::function<void()> markHandled);
    void changed(const Cell* cell);
    void schedule();

    std::vector<std::shared_ptr<Handler::Entry>> entries;
    QSet<const Cell*> silentCells;
    int silentDepth = 0;
    int changeDepth = 0;
    bool posted = false;
    bool settling = false;
};

// One value of a store, shared by every copy of the handle.
template <class T> class StateStore::Value {
public:
    Value() = default;

    const T& get() const { return cell->value; }
    // A change when it differs from the current value; its handlers run after the caller returns.
    void set(const T& value) const {
        if (same(cell->value, value)) return;
        cell->value = value;
        store->changed(cell.get());
    }
    // run is given the new value.
    [[nodiscard]] Handler onChange(std::function<void(const T&)> run) const {
        auto handled = std::make_shared<T>(cell->value);
        return store->attach(
            cell.get(), [cell = cell, handled] { return !same(cell->value, *handled); },
            [cell = cell, handled, run = std::move(run)] {
                *handled = cell->value;
                // A copy: the handler may change the value it is given.
                run(T(*handled));
            },
            [cell = cell, handled] { *handled = cell->value; });
    }

private:
    friend class StateStore;
    Value(StateStore* store, T initial)
        : store(store)
        , cell(std::make_shared<TypedCell<T>>(std::move(initial))) {}

    StateStore* store = nullptr;
    std::shared_ptr<TypedCell<T>> cell;
};

template <class T> StateStore::Value<T> StateStore::value(T initial) {
    return Value<T>(this, std::move(initial));
}
