#pragma once
// What the grid shows of the model: all banks or one, in the order of a column. A
// view's order is the view's own: the channels keep their numbers.

#include <QSortFilterProxyModel>
#include <optional>

namespace veldrix::desk {

class ChannelFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ChannelFilter(QObject* parent = nullptr);
    // One bank (0..9), or all of them.
    void showBank(std::optional<int> bank);
    std::optional<int> bank() const { return bank_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // By the column's value; equal values in channel order, so that the order is strict.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::optional<int> bank_;
};

} // namespace veldrix::desk
