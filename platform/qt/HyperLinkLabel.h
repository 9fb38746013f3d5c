#pragma once

#include <QLabel>

namespace torvane::platform {

// A clickable text that looks like a link whether or not the pointer is over
// it: the palette's link colour (blue), underlined, with the pointing-hand
// cursor; it sizes itself to its caption, shown as plain text. A click emits
// clicked(); the owner decides what it opens.
// Tab reaches it (a click does not move the focus to it); with the focus it
// shows the style's focus frame, and Enter or Space activates it like a click.
// Screen readers see a link named by its caption (see Accessibility.h).
class HyperLinkLabel final : public QLabel {
    Q_OBJECT
public:
    explicit HyperLinkLabel(const QString& caption, QWidget* parent = nullptr);

    // What a click does: emits clicked().
    void activate();

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Opens an http(s) address in the user's web browser. Anything else (a file,
// a command, a custom scheme) is refused: false.
bool openWebAddress(const QString& address);

} // namespace torvane::platform
