/*
 * Narrows the grid to one bank and orders its rows by the model's sort role; showBank stores the
 * bank, then has the filter run again.
 */
#include "desk/channel_filter.h"

#include "channels/memory_image.h"
#include "desk/memory_model.h"

namespace veldrix::desk {

ChannelFilter::ChannelFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(MemoryModel::kSortRole);
}

void ChannelFilter::showBank(std::optional<int> bank) {
    bank_ = bank;
    invalidateFilter();
}

bool ChannelFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return !bank_ || BankOf(MemoryModel::channelOf(sourceRow)) == *bank_;
}

// If either value is a string, both compare as text without regard to case; otherwise both compare
// as 64-bit integers, so 9 comes before 10.
bool ChannelFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (a.userType() == QMetaType::QString || b.userType() == QMetaType::QString) {
        const int order = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        if (order != 0) {
            return order < 0;
        }
    } else if (a.toLongLong() != b.toLongLong()) {
        return a.toLongLong() < b.toLongLong();
    }
    return left.row() < right.row();
}

} // namespace veldrix::desk
