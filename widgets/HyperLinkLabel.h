#pragma once

#include <QLabel>

namespace torvane::widgets {

// A clickable text with the pointing-hand cursor; it sizes itself to its
// caption, shown as plain text. A click emits clicked(); the owner decides
// what it opens. How it looks is its Look.
// Tab reaches it (a click does not move the focus to it); with the focus it
// shows the style's focus frame, and Enter or Space activates it like a click.
// Screen readers see a link named by its caption (see Accessibility.h).
class HyperLinkLabel final : public QLabel {
    Q_OBJECT
public:
    enum class Look {
        // The windows' own links: the button-text colour on the window's
        // background, blue (0, 0, 255) while the pointer is over it, never
        // underlined.
        Caption,
        // A link among text (the link pane): the palette's link colour,
        // underlined, in every state, so that nothing takes it for a caption.
        Link,
    };

    explicit HyperLinkLabel(const QString& caption, QWidget* parent = nullptr, Look look = Look::Caption);

    // What a click does: emits clicked().
    void activate();

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    Look m_look;
};

// Opens an http(s) address in the user's web browser. Anything else (a file,
// a command, a custom scheme) is refused: false.
bool OpenWebAddress(const QString& address);

} // namespace torvane::widgets
