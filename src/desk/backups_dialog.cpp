/*
 * Lists the backups of a folder in a modal dialog and returns what the user chose to do with one
 * of them. Each entry becomes a table row in the order given, so a row number is also the index
 * into question.listed.backups. Restore and Open go through one local function, which records the
 * action with the entry's path and then ends the dialog. The caller gets only that choice; no
 * backup is opened or restored here.
 */
#include "desk/backups_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veldrix::desk {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// An empty `why` means no reason is known, "take" gets words of its own, and another value follows
// "before". With why "write" and whyFile "vhf.csv" the result is "before write vhf.csv"; with
// whyFile empty no space is left at the end.
std::string WhyText(const BackupEntry& entry) {
    if (entry.why.empty()) {
        return "not recorded";
    }
    if (entry.why == "take") {
        return "taken on request";
    }
    return "before " + entry.why + (entry.whyFile.empty() ? "" : " " + entry.whyFile);
}

} // namespace

// An absent tag count reads "no tags", while a present count of zero reads "0 tags".
std::string BackupLine(const BackupEntry& entry) {
    return entry.time + "  " + (entry.whole ? "whole" : "partial") + "  " +
           std::to_string(entry.frequencies) + " frequencies, " +
           (entry.tags ? std::to_string(*entry.tags) + " tags" : std::string("no tags")) + "  " +
           WhyText(entry);
}

std::optional<BackupChoice> QtBackupChooser::chooseBackup(const BackupsQuestion& question) {
    // parent_ is a QPointer, null once its widget is destroyed; the dialog then opens without a
    // parent.
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Backups"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* where =
        new QLabel(question.listed.backups.empty()
                       ? QStringLiteral("No backups in %1 yet: Scanner, Read takes one.")
                             .arg(Text(question.folder))
                       : QStringLiteral("Backups in %1, newest first:").arg(Text(question.folder)),
                   &dialog);
    where->setTextFormat(Qt::PlainText);
    where->setWordWrap(true);
    layout->addWidget(where);
    auto* table = new QTableWidget(static_cast<int>(question.listed.backups.size()), 6, &dialog);
    table->setAccessibleName(QStringLiteral("Backups"));
    table->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("State"),
                                      QStringLiteral("Frequencies"), QStringLiteral("Tags"),
                                      QStringLiteral("Why"), QStringLiteral("File")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    int row = 0;
    // Sorting stays off in this table, because the choice below uses the row number as an index
    // into the same list.
    for (const BackupEntry& entry : question.listed.backups) {
        // The cells follow the order of the header labels above, and their number must match the
        // table's 6 columns.
        const QStringList cells = {Text(entry.time),
                                   entry.whole ? QStringLiteral("whole")
                                               : QStringLiteral("partial"),
                                   QString::number(entry.frequencies),
                                   entry.tags ? QString::number(*entry.tags) : QStringLiteral("-"),
                                   Text(WhyText(entry)),
                                   Text(entry.path)};
        for (int column = 0; column < cells.size(); ++column) {
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        ++row;
    }
    table->resizeColumnsToContents();
    if (row > 0) {
        // A row is current from the start, so the default button acts on the first backup without
        // a click in the table.
        table->selectRow(0);
    }
    layout->addWidget(table);
    for (const OtherFile& other : question.listed.others) {
        auto* passed =
            new QLabel(QStringLiteral("Passed over: %1 (%2)")
                           .arg(Text(other.path),
                                other.backup ? QStringLiteral("a backup under a name of its own")
                                             : QStringLiteral("not a backup")),
                       &dialog);
        passed->setTextFormat(Qt::PlainText);
        layout->addWidget(passed);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    // An ActionRole button does not close the dialog by itself: choose() does so once it has a
    // row.
    QPushButton* restore = buttons->addButton(QStringLiteral("&Restore to the Scanner..."),
                                              QDialogButtonBox::ActionRole);
    QPushButton* open =
        buttons->addButton(QStringLiteral("&Open in the Grid"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    restore->setEnabled(row > 0);
    open->setEnabled(row > 0);
    (question.restoreFirst ? restore : open)->setDefault(true);
    layout->addWidget(buttons);
    std::optional<BackupChoice> chosen;
    // currentRow() is -1 when no row is current; the dialog then stays open and `chosen` stays
    // empty. The captures by reference hold because exec() returns before these locals go.
    const auto choose = [&](BackupChoice::Action action) {
        const int at = table->currentRow();
        if (at < 0 || at >= static_cast<int>(question.listed.backups.size())) {
            return;
        }
        chosen = BackupChoice{action, question.listed.backups[static_cast<std::size_t>(at)].path};
        dialog.accept();
    };
    QObject::connect(restore, &QPushButton::clicked, &dialog,
                     [&] { choose(BackupChoice::Action::Restore); });
    QObject::connect(open, &QPushButton::clicked, &dialog,
                     [&] { choose(BackupChoice::Action::Open); });
    // The Close button has the reject role, so it ends exec() with `chosen` still empty, which the
    // caller sees as nullopt.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(820, 380);
    dialog.exec();
    return chosen;
}

} // namespace veldrix::desk
