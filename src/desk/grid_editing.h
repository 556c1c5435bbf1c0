#pragma once
// What the Edit menu does to the channels the grid has selected: the clipboard as a
// spreadsheet's text, emptying, moving within and across banks, finding. Each change
// is one step of the model's undo stack; each refusal is said with why, and changes
// nothing.

#include "desk/desk_dialogs.h"
#include "desk/memory_model.h"
#include "platform/clipboard.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace veldrix::desk {

class GridEditing {
public:
    // `say` puts a line in the status bar; `note` the lines of a refused paste in the notes.
    using Say = std::function<void(const QString&)>;
    using Note = std::function<void(const QString& title, const QStringList& lines)>;

    GridEditing(MemoryModel& model, Clipboard& clipboard, Say say, Note note)
        : model_(model), clipboard_(clipboard), say_(std::move(say)), note_(std::move(note)) {}

    // The channels are any of 1..500; each operation takes them in channel order.
    void copy(const std::vector<int>& channels);
    void cut(const std::vector<int>& channels);
    // The clipboard's rows from channel `at` on; the channels pasted, or none.
    std::vector<int> paste(int at);
    void empty(const std::vector<int>& channels);
    // By one place up (-1) or down (+1); the channels where they are now, or none.
    std::vector<int> moveBy(const std::vector<int>& channels, int by);
    // To where the user says; the channels where they are now, or none.
    std::vector<int> moveTo(const std::vector<int>& channels, DeskDialogs& dialogs, int current);
    // The next channel after `after` whose frequency or tag matches.
    std::optional<int> find(const QString& query, int after);

private:
    std::vector<int> move(const std::vector<int>& channels, int to);

    MemoryModel& model_;
    Clipboard& clipboard_;
    Say say_;
    Note note_;
};

} // namespace veldrix::desk
