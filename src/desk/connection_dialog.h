#pragma once
// Where the scanner is, asked: a port number (1-32, as the window numbers ports), or a
// device's path or a network device (tcp://HOST:PORT, rfc2217://HOST:PORT), and the
// speed (Auto, 9600, 19200). Behind an interface, so that tests answer it.

#include "link/connection_plan.h"

#include <QDialog>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace veldrix::desk {

class ConnectionAsker {
public:
    virtual ~ConnectionAsker() = default;
    // The connection chosen, starting from `initial`; nullopt for Cancel.
    virtual std::optional<ConnectionWanted> askConnection(const ConnectionWanted& initial) = 0;
};

// Why a device text does not do, in words; empty when it does.
std::string DeviceProblem(const std::string& text);

class ConnectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConnectionDialog(const ConnectionWanted& initial, QWidget* parent = nullptr);

    // What the dialog holds now; nullopt while it does not do (why() says why).
    std::optional<ConnectionWanted> chosen() const;
    QString why() const;

    QRadioButton* portChoice() const { return byPort_; }
    QRadioButton* deviceChoice() const { return byDevice_; }
    QSpinBox* portBox() const { return port_; }
    QLineEdit* deviceBox() const { return device_; }
    QComboBox* speedBox() const { return speed_; }
    QPushButton* connectButton() const { return connect_; }

private:
    void refresh();

    QRadioButton* byPort_ = nullptr;
    QRadioButton* byDevice_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* device_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* connect_ = nullptr;
};

// The dialog, shown modal over `parent`.
class QtConnectionAsker : public ConnectionAsker {
public:
    explicit QtConnectionAsker(QWidget* parent) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<ConnectionWanted> askConnection(const ConnectionWanted& initial) override;

private:
    QWidget* parent_;
};

} // namespace veldrix::desk
