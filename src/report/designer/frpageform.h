#pragma once
// The window a dialog page is designed in: it holds the design surface while the page
// is current, cannot be closed by the operator, and tells the designer about every
// move, resize and key.
#include <QWidget>

#include <functional>

class TfrPageForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrPageForm(QWidget *designer);

    // A move or a resize (unset while the designer sets the bounds itself).
    std::function<void()> OnBoundsChanged;
    // A key pressed in the window; true when it was used.
    std::function<bool(int key, Qt::KeyboardModifiers mods)> OnKeyDown;

protected:
    void closeEvent(QCloseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
