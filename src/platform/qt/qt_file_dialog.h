#pragma once
// The open and save dialog on QFileDialog.

#include "platform/file_dialog.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace veldrix {

// "TXT file|*.txt|All|*.*" -> {"TXT file (*.txt)", "All (*.*)"}; several patterns in
// one entry, "*.txt;*.lst", become "(*.txt *.lst)". A lone trailing description is kept
// without patterns.
std::vector<std::string> NameFilters(const std::string& filter);

class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(QWidget* parent) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    // Paths go in and come out in the file system's own byte form, with "/" separators.
    FileDialogResult show(const FileDialogRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace veldrix
