// The filter mapping, and one smoke run each of the real file dialog and message box,
// answered from a timer.
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_boxes.h"
#include "temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace veldrix {
namespace {

using testing::TempDir;

// Runs `answer` on the modal dialog once it shows; gives up after five seconds.
void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 250) {
    // Call this before showing the dialog: showing blocks until the dialog is closed, and the
    // timer fires from the event loop running meanwhile. Waiting 20 ms between some 250 tries
    // makes up the five seconds.
    QTimer::singleShot(20, [answer = std::move(answer), triesLeft]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
        } else if (triesLeft > 0) {
            // Sets a new timer instead of looping, so the event loop gets to run and can bring the
            // dialog up between tries.
            WhenModal(std::move(answer), triesLeft - 1);
        } else {
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
}

TEST(NameFilters, PairsBecomeQtFilters) {
    struct Row {
        const char* name;
        std::string filter;
        std::vector<std::string> expected;
    };
    // Pieces are paired at each '|', and ';' between patterns becomes a space, as Qt expects
    // inside the brackets. A last description with no pattern is kept as it stands, without
    // brackets.
    const std::vector<Row> rows = {
        {"one pair", "TXT file|*.txt", {"TXT file (*.txt)"}},
        {"two pairs", "TXT file|*.txt|All files|*.*", {"TXT file (*.txt)", "All files (*.*)"}},
        {"several patterns", "Lists|*.txt;*.lst", {"Lists (*.txt *.lst)"}},
        {"empty filter", "", {}},
        {"description without pattern", "TXT file", {"TXT file"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameFilters(row.filter), row.expected);
    }
}

TEST(QtFileDialog, ShowsTheRequestAndReturnsTheChoice) {
    TempDir dir;
    // The file must really exist, because the open row accepts it in a dialog that allows only
    // existing files. The name new.txt in the last row needs no file.
    const std::string list = dir.write("list.txt", "145.6\r\n");
    // Canonical on both sides of the later comparison, so a temporary folder reached through a
    // symbolic link still matches.
    const QString folder = QDir(QString::fromStdString(dir.path().string())).canonicalPath();
    struct Row {
        const char* name;
        FileDialogRequest request;
        bool accept;
        bool confirmsOverwrite;
        FileDialogResult expected;
    };
    // Fills in what the rows share, so a row shows only its kind, title, name and flags. Of the
    // two save rows, the one with flags 2 expects the overwrite prompt and the one with 0 does
    // not.
    const auto request = [&](FileDialogRequest::Kind kind, std::string title, std::string name,
                             int flags) {
        return FileDialogRequest{
            kind, folder.toStdString(), std::move(title), std::move(name), "TXT file|*.txt", 1,
            flags};
    };
    const std::vector<Row> rows = {
        {"open accepted",
         request(FileDialogRequest::Kind::Open, "Open list", "list.txt", 4096),
         true,
         false,
         {false, folder.toStdString() + "/list.txt", std::nullopt}},
        {"save cancelled",
         request(FileDialogRequest::Kind::Save, "Save channels", "", 2),
         false,
         true,
         {true, "", std::nullopt}},
        {"save without prompt accepted",
         request(FileDialogRequest::Kind::Save, "Save channels", "new.txt", 0),
         true,
         false,
         {false, folder.toStdString() + "/new.txt", std::nullopt}},
    };
    // One object serves all rows, so the title, mode or options of one request must not linger in
    // the next.
    QtFileDialog dialog(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set inside the handler and checked after `show`, so a call that returns without putting
        // up a dialog fails the test.
        bool seen = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle().toStdString(), row.request.title);
            EXPECT_EQ(box->directory().canonicalPath(), folder);
            EXPECT_EQ(box->nameFilters(), QStringList{"TXT file (*.txt)"});
            const bool save = row.request.kind == FileDialogRequest::Kind::Save;
            EXPECT_EQ(box->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            EXPECT_EQ(box->fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            // The overwrite prompt is checked for saving only; the open row's value is not
            // compared.
            if (save) {
                EXPECT_EQ(!box->testOption(QFileDialog::DontConfirmOverwrite),
                          row.confirmsOverwrite);
            }
            // QFileDialog's own accept() checks the chosen file as a click on its button does.
            QDialog* asDialog = box;
            // Called through the base class because `accept` is public in QDialog but protected in
            // QFileDialog; being virtual, it still runs the file dialog's version.
            if (row.accept) {
                asDialog->accept();
            } else {
                asDialog->reject();
            }
        });
        const FileDialogResult result = dialog.show(row.request);
        EXPECT_TRUE(seen);
        EXPECT_EQ(result.cancelled, row.expected.cancelled);
        EXPECT_EQ(result.path, row.expected.path);
        // Cancelling is not a failure, so this holds for accepted and cancelled rows alike.
        EXPECT_EQ(result.failure, std::nullopt);
    }
}

// A working folder that has gone: the dialog opens in the nearest folder above it
// that exists, with no name filled in.
TEST(QtFileDialog, AFolderThatHasGoneOpensTheNearestOneWithNoName) {
    TempDir dir;
    const QString folder = QDir(QString::fromStdString(dir.path().string())).canonicalPath();
    QtFileDialog dialog(nullptr);
    for (FileDialogRequest::Kind kind :
         {FileDialogRequest::Kind::Save, FileDialogRequest::Kind::Open}) {
        SCOPED_TRACE(kind == FileDialogRequest::Kind::Save ? "save" : "open");
        bool seen = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->directory().canonicalPath(), folder);
            // Found by the object name Qt gives the edit field in its own widget dialog. A dialog
            // without such a field gives null, which the next check catches before it is used.
            auto* name = box->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), "");
            box->reject();
        });
        // Two levels are missing below the temporary folder, so the dialog has to climb past
        // "gone" as well to reach a folder that exists.
        FileDialogRequest request{kind,
                                  dir.file("gone/dir"),
                                  "Save channels",
                                  "",
                                  "TXT file|*.txt",
                                  0,
                                  kind == FileDialogRequest::Kind::Save ? 2 : 4096};
        EXPECT_TRUE(dialog.show(request).cancelled);
        EXPECT_TRUE(seen);
    }
}

TEST(QtMessageBoxes, ANamedFileIsShownAsTheFileSystemNamesIt) {
    QtMessageBoxes boxes(nullptr);
    bool seen = false;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = true;
        // The bytes are UTF-8 for two accented letters, and the box must show them decoded. A hex
        // escape takes in all hex digits that follow, so it matters that 'n' and '/' come next; a
        // letter from a to f would be read as part of the number.
        EXPECT_EQ(box->text(), QString::fromUtf8("/home/u/\xC3\xBCn\xC3\xAF/Output.txt generated"));
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        box->button(QMessageBox::Ok)->click();
    });
    boxes.informAboutFile("/home/u/\xC3\xBCn\xC3\xAF/Output.txt", " generated",
                          MessageIcon::Information);
    EXPECT_TRUE(seen);
}

TEST(QtMessageBoxes, TitledVeldrixWithTheRightIconAndButtons) {
    enum class Answer { Ok, Cancel, Close };
    struct Row {
        const char* name;
        // Chooses the call: `confirm` when true, otherwise `inform`. The confirm rows leave `icon`
        // empty because that call takes none.
        bool confirm;
        MessageIcon icon;
        Answer answer;
        QMessageBox::Icon expectedIcon;
        QMessageBox::StandardButtons expectedButtons;
        bool expectedResult;
    };
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const std::vector<Row> rows = {
        {"information", false, MessageIcon::Information, Answer::Ok, QMessageBox::Information,
         QMessageBox::Ok, false},
        {"exclamation", false, MessageIcon::Exclamation, Answer::Ok, QMessageBox::Warning,
         QMessageBox::Ok, false},
        {"confirm with OK", true, {}, Answer::Ok, QMessageBox::Question, okCancel, true},
        {"confirm with Cancel", true, {}, Answer::Cancel, QMessageBox::Question, okCancel, false},
        {"confirm closed", true, {}, Answer::Close, QMessageBox::Question, okCancel, false},
    };
    QtMessageBoxes boxes(nullptr);
    // The tags and the line break test plain display: with rich text, Qt would turn <b> into bold
    // type and the user would not see the characters.
    const std::string text = "Overwrite <b>all</b> channels?\r\nCH001";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool seen = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle(), "VELDRIX");
            EXPECT_EQ(box->text().toStdString(), text);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), row.expectedIcon);
            // Checked before a button is clicked below, since `button` returns null for one the
            // box does not have.
            EXPECT_EQ(box->standardButtons(), row.expectedButtons);
            if (row.answer == Answer::Close) {
                // Stands for closing the box without choosing a button, which must count as a
                // refusal.
                box->reject();
            } else {
                box->button(row.answer == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel)
                    ->click();
            }
        });
        // `inform` returns nothing, so its rows keep this false, and that is what they expect.
        bool result = false;
        if (row.confirm) {
            result = boxes.confirm(text);
        } else {
            boxes.inform(text, row.icon);
        }
        EXPECT_TRUE(seen);
        EXPECT_EQ(result, row.expectedResult);
    }
}

} // namespace
} // namespace veldrix
