/*
 * Runs one modal QFileDialog for each request and turns its outcome into a path with a filter
 * index, or into the cancelled flag. Before the dialog is made, the start folder is replaced by
 * one that exists; afterwards the filter string, rewritten by NameFilters() into Qt's form, and
 * the proposed name are set on it. Titles and filters are taken as Latin-1, while paths go through
 * QFile's name coding in both directions, so the two converters must not be exchanged.
 */
#include "platform/qt/qt_file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace veldrix {

namespace {

QString Text(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Path(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Empty parts are kept: "a||b" gives three parts, and an empty text gives one empty part, so the
// result always holds at least one.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The folder itself when it exists, else the nearest one above it that does. Given a
// folder that is gone, Qt opens in the process's working folder instead and fills in
// the gone folder's last part as the file's name.
QString NearestFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return folder;
    }
    // cleanPath() takes off a trailing slash; with it, path() of "/a/b/" would be "/a/b" and cost
    // a step without going up.
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        // A root is its own parent, so a root that is missing, such as an absent drive, would keep
        // the loop going for ever.
        if (up == path) {
            break;
        }
        path = up;
    }
    return path;
}

} // namespace

std::vector<std::string> NameFilters(const std::string& filter) {
    std::vector<std::string> result;
    if (filter.empty()) {
        return result;
    }
    const std::vector<std::string> parts = Split(filter, '|');
    // Parts go in pairs, description then patterns: "A|*.a;;*.b" gives "A (*.a *.b)", with the
    // empty pattern skipped.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        if (i + 1 >= parts.size()) {
            result.push_back(parts[i]);
            break;
        }
        std::string patterns;
        for (const std::string& pattern : Split(parts[i + 1], ';')) {
            if (pattern.empty()) {
                continue;
            }
            if (!patterns.empty()) {
                patterns += ' ';
            }
            patterns += pattern;
        }
        result.push_back(parts[i] + " (" + patterns + ")");
    }
    return result;
}

FileDialogResult QtFileDialog::show(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, Text(request.title), NearestFolder(Path(request.initDir)));
    if (request.kind == FileDialogRequest::Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the option is the request's flag
        // turned round.
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         (request.flags & FileDialogRequest::kOverwritePrompt) == 0);
    }
    QStringList filters;
    for (const std::string& entry : NameFilters(request.filter)) {
        filters << Text(entry);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1; 0 means the first entry too.
        const int index = request.filterIndex > 0 ? request.filterIndex - 1 : 0;
        // An index past the last entry is ignored, and the dialog keeps the filter it starts with.
        if (index < filters.size()) {
            dialog.selectNameFilter(filters.at(index));
        }
    }
    if (!request.fileName.empty()) {
        dialog.selectFile(Path(request.fileName));
    }

    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        result.cancelled = true;
        return result;
    }
    result.path = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    // Back to counting from 1: the second filter is found at 1 and gives 2. When nothing matches,
    // as with no filters at all, indexOf() gives -1 and the result is 0.
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}

} // namespace veldrix
