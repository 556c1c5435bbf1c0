#pragma once
// The bar in the window's status line while the scanner is being read or programmed:
// what is under way, channels done of how many, the time left, and Cancel, which stops
// the transfer after the channel under way.

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace veldrix::desk {

// "Programming: 17 of 500 channels, 3:21 left": the time left is the time a channel so
// far times the channels still to come, once one is done.
std::string BarWords(const std::string& doing, int done, int total, std::int64_t elapsedMs);

class TransferBar : public QWidget {
    Q_OBJECT

public:
    explicit TransferBar(QWidget* parent = nullptr);

    // An operation begins: shown, Cancel not yet pressed.
    void start();
    // A transfer of `total` channels begins at `nowMs` (the pacer's clock).
    void begin(const std::string& doing, int total, std::int64_t nowMs);
    void progress(int done, std::int64_t nowMs);
    // The transfer under way has ended; the operation may start another.
    void pause() {}
    // The operation is over: hidden.
    void finish();

    // Cancel was pressed (or the window is closing) since start().
    bool cancelled() const { return cancelled_ || closing_; }
    bool closing() const { return closing_; }
    void cancel();
    void setClosing() { closing_ = true; }

    QString text() const;
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* bar() const { return bar_; }

signals:
    void cancelRequested();

private:
    void show(int done);

    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::string doing_;
    int total_ = 0;
    std::int64_t startMs_ = 0;
    bool cancelled_ = false;
    bool closing_ = false;
};

} // namespace veldrix::desk
