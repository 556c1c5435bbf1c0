/*
 * Asks where channels are to go and hands the answer back as a Placement, or nothing when the user
 * cancels. One modal dialog is built, run and destroyed within a single call, so its lambdas can
 * hold local variables by reference. Each change of a choice rebuilds the placement from the
 * widgets, shows the question's problem or preview for it, and enables the go button only when
 * there is no problem.
 */
#include "desk/target_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veldrix::desk {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

std::optional<Placement> QtDeskDialogs::askTarget(const TargetQuestion& question) {
    QDialog dialog(parent_);
    dialog.setWindowTitle(Text(question.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(Text(question.text), &dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* choices = new QGridLayout;
    auto* group = new QButtonGroup(&dialog);
    // Built even when no own choice is offered; it is then hidden and left out of the group, so it
    // can be neither picked nor found by id.
    auto* own = new QRadioButton(Text(question.ownChoice), &dialog);
    auto* from = new QRadioButton(QStringLiteral("From &channel"), &dialog);
    auto* into = new QRadioButton(QStringLiteral("Into &bank"), &dialog);
    auto* channel = new QSpinBox(&dialog);
    // The range comes before the value: a new spin box stops at 99, so an initial channel of 470
    // would be cut to 99.
    channel->setRange(1, scanner::kChannels);
    channel->setValue(question.initial.channel);
    channel->setAccessibleName(QStringLiteral("First channel"));
    auto* bank = new QComboBox(&dialog);
    // Banks are added in order from 0, so the combo's index is the bank number itself, here and
    // when the placement is read back.
    for (int b = 0; b < kBanks; ++b) {
        bank->addItem(QStringLiteral("%1 (%2-%3)")
                          .arg(QChar::fromLatin1(BankLetter(b)))
                          .arg(FirstOfBank(b))
                          .arg(LastOfBank(b)));
    }
    bank->setCurrentIndex(question.initial.bank);
    bank->setAccessibleName(QStringLiteral("Bank"));
    int row = 0;
    if (!question.ownChoice.empty()) {
        // The ids are the Kind values, which lets checkedId() be cast straight back to a Kind.
        group->addButton(own, static_cast<int>(Placement::Kind::OwnChannels));
        choices->addWidget(own, row++, 0, 1, 2);
    } else {
        own->hide();
    }
    group->addButton(from, static_cast<int>(Placement::Kind::FromChannel));
    group->addButton(into, static_cast<int>(Placement::Kind::IntoBank));
    choices->addWidget(from, row, 0);
    choices->addWidget(channel, row++, 1);
    choices->addWidget(into, row, 0);
    choices->addWidget(bank, row, 1);
    layout->addLayout(choices);
    auto* outcome = new QLabel(&dialog);
    outcome->setTextFormat(Qt::PlainText);
    outcome->setWordWrap(true);
    outcome->setAccessibleName(QStringLiteral("Where they go"));
    layout->addWidget(outcome);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton* go = buttons->addButton(Text(question.goButton), QDialogButtonBox::AcceptRole);
    go->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // button() gives null for a kind that is not in the group, such as OwnChannels when ownChoice
    // is empty; FromChannel is then checked, so there is a choice from the start.
    if (QAbstractButton* initial = group->button(static_cast<int>(question.initial.kind))) {
        initial->setChecked(true);
    } else {
        from->setChecked(true);
    }
    // Channel and bank are both filled in whatever the kind, so kind decides which of them counts.
    const auto chosen = [&] {
        Placement placement;
        placement.kind = static_cast<Placement::Kind>(group->checkedId());
        placement.channel = channel->value();
        placement.bank = bank->currentIndex();
        return placement;
    };
    // What the choice does, or why it does not, as it is made.
    const auto update = [&] {
        const Placement placement = chosen();
        // A question may come without a problem function; every placement is then accepted.
        const std::string problem = question.problem ? question.problem(placement) : std::string();
        outcome->setText(problem.empty() ? Text(question.preview(placement)) : Text(problem));
        go->setEnabled(problem.empty());
        channel->setEnabled(placement.kind == Placement::Kind::FromChannel);
        bank->setEnabled(placement.kind == Placement::Kind::IntoBank);
    };
    QObject::connect(group, &QButtonGroup::idToggled, &dialog, update);
    QObject::connect(channel, &QSpinBox::valueChanged, &dialog, update);
    QObject::connect(bank, &QComboBox::currentIndexChanged, &dialog, update);
    // The signals were connected after the initial values were set, so this first call fills the
    // outcome and sets what is enabled before the dialog appears.
    update();
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return chosen();
}

} // namespace veldrix::desk
