#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class PointerConnection;
struct xcb_connection_t;

// A bare override-redirect X window for content that follows the pointer, on the connection the
// pointer is read from. Its picture is the window's background pixmap, so the X server repaints it by
// itself and a move is one request with nothing coming back: no events, no round trip, no redraw.
class OverlaySurface {
public:
    // None without an X display. alpha asks for a window with per-pixel alpha where the display has one.
    static std::unique_ptr<OverlaySurface> create(const QString& title, bool alpha = true);
    ~OverlaySurface();
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;

    // Whether the window can carry per-pixel alpha (a 32-bit visual).
    bool hasAlpha() const { return depth == 32; }
    // Without a compositor the X server paints a 32-bit window into the screen itself after every move; a
    // window of the screen's own depth is copied instead. A change makes a new window in the same place
    // with the same title and content placement; it shows once its picture is set again.
    void setAlpha(bool alpha);
    // The picture, premultiplied ARGB, exactly the window's size.
    void setImage(const QImage& image);
    void setGeometry(const QRect& rect);
    // Keeps the size; safe on any thread, and ordered with setGeometry as they were called.
    void moveTo(QPoint topLeft);
    // The whole window is drawn.
    void clearShape();
    // For a display without blending: the window takes the shape of the picture's ink (the pixels at
    // least half opaque), and those show the picture's own colours at full strength, so the edges get
    // no dark fringe from premultiplied alpha.
    // The shape goes to the server only when it changed.
    void setShapedImage(const QImage& picture);
    // Where the window sits inside the larger content it shows, as the property _QUILLMERE_CONTENT
    // (x, y, width, height), so that other programs can tell where the content itself lies.
    void setContentPlacement(QPoint offset, QSize contentSize);
    void show();
    void hide();
    void raise();
    bool isShown() const { return mapped; }

private:
    explicit OverlaySurface(std::shared_ptr<PointerConnection> connection, QString title);
    bool createWindow(bool alpha);
    void destroyWindow();
    void setTitle();
    void sendContentPlacement();
    void setShape(const std::vector<QRect>& rectangles);
    void flush();

    std::shared_ptr<PointerConnection> shared;
    xcb_connection_t* connection;
    quint32 window = 0;
    quint32 colormap = 0;
    quint32 contentAtom = 0;
    quint8 depth = 24;
    QString title;
    std::optional<std::array<quint32, 4>> contentPlacement;
    // The window was shown when setAlpha replaced it; the new one shows with its picture.
    bool showWithPicture = false;
    // Guards geometry and the requests that change it.
    std::mutex geometryLock;
    QRect geometry;
    bool mapped = false;
    // The picture the window shows.
    QImage shownImage;
    // The bounding shape last set; none while the window is unshaped.
    std::optional<std::vector<QRect>> shape;
};
