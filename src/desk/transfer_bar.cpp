/*
 * Shows how far a transfer has come and records a wish to stop it. An operation opens with
 * start(), which clears the flags; begin() then sets the total and start time of a transfer,
 * progress() redraws from them, and finish() hides the bar. Cancelling stops nothing by itself: it
 * sets a flag and emits a signal for the code that runs the transfer.
 */
#include "desk/transfer_bar.h"

#include "monitor/time_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace veldrix::desk {

std::string BarWords(const std::string& doing, int done, int total, std::int64_t elapsedMs) {
    std::string text =
        doing + ": " + std::to_string(done) + " of " + std::to_string(total) + " channels";
    // Zero done would divide by zero, and done above total would give a negative time. Example: 20
    // of 100 after 10000 ms gives 10000 * 80 / 20 = 40000 ms left.
    if (done > 0 && total >= done) {
        text += ", " + monitor::ClockText(elapsedMs * (total - done) / done) + " left";
    }
    return text;
}

TransferBar::TransferBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transferBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    bar_ = new QProgressBar(this);
    bar_->setAccessibleName(QStringLiteral("Transfer progress"));
    bar_->setMaximumWidth(220);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancel the transfer"));
    cancel_->setToolTip(QStringLiteral("Stops after the channel under way (Esc)"));
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &TransferBar::cancel);
    hide();
}

void TransferBar::start() {
    cancelled_ = false;
    closing_ = false;
    cancel_->setEnabled(true);
    label_->setText(QStringLiteral("Connecting..."));
    // An empty range makes Qt draw a busy bar, as no total is known yet.
    bar_->setRange(0, 0);
    // Qualified because the private show(int) hides QWidget's show().
    QWidget::show();
}

// Leaves the cancelled flag alone, so a Cancel pressed earlier in the operation still holds for
// this transfer.
void TransferBar::begin(const std::string& doing, int total, std::int64_t nowMs) {
    doing_ = doing;
    total_ = total;
    startMs_ = nowMs;
    // At least 1, since a total of 0 would bring the busy bar back.
    bar_->setRange(0, std::max(total, 1));
    show(0);
}

void TransferBar::progress(int done, std::int64_t nowMs) {
    bar_->setValue(done);
    label_->setText(QString::fromStdString(BarWords(doing_, done, total_, nowMs - startMs_)));
}

void TransferBar::show(int done) {
    bar_->setValue(done);
    label_->setText(QString::fromStdString(BarWords(doing_, done, total_, 0)));
}

void TransferBar::finish() {
    hide();
}

void TransferBar::cancel() {
    // A second call does nothing, so the note is added and the signal sent once per operation.
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    cancel_->setEnabled(false);
    label_->setText(label_->text() + QStringLiteral(" (stopping after the channel under way)"));
    emit cancelRequested();
}

QString TransferBar::text() const {
    return label_->text();
}

} // namespace veldrix::desk
