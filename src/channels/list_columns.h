#pragma once
// The columns of a CSV list beyond its channel, name and frequency: what a row says
// of its channel's lockout and tone, and which columns hold values that the scanner
// is not programmed with. Used by the list reader.

#include "channels/channel_lists.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veldrix {

// What one row's other columns say.
struct RowColumns {
    std::optional<bool> lockout;
    std::optional<int> tone;
    std::optional<ChannelMode> mode;  // the row's Mode, where it is one the scanner has
    std::vector<std::string> reasons; // bad data, each naming its column
    // A tone the scanner has no code for, the channel programmed without it: the
    // column and what it holds ("cToneFreq 69.3", "PL Output Tone 293 NAC").
    std::vector<std::string> notTaken;
    struct Held {
        std::size_t order; // the header column it stands under
        std::string column;
        Attribute about;
    };
    std::vector<Held> held;
};

class ListColumns {
public:
    // `used` are the columns the reader reads itself (channel, name, frequency).
    ListColumns(ListFormat format, const std::vector<std::string>& header,
                const std::vector<std::size_t>& used);

    // The row's fields, of a channel on the grid named by `stepTag`.
    RowColumns read(const std::vector<std::string>& fields, const char* stepTag) const;

    // Notes the held values of a row that is given as a channel.
    void keep(const RowColumns& row, int line);
    // Every column noted, in the order of the header.
    std::vector<HeldColumn> held() const;

private:
    struct Other {
        std::size_t column;
        std::string name;
    };
    struct Noted {
        std::size_t order;
        HeldColumn column;
    };

    void readChirp(const std::vector<std::string>& fields, const char* stepTag,
                   RowColumns& row) const;
    void readChirpTone(const std::vector<std::string>& fields, RowColumns& row) const;
    void readRigmem(const std::vector<std::string>& fields, RowColumns& row) const;
    // A frequency database's export (database_columns.cpp).
    void readDatabase(const std::vector<std::string>& fields, RowColumns& row) const;
    // Where a column the format reads stands, or csv_fields::kNoColumn.
    std::size_t column(std::string_view name) const;

    ListFormat format_;
    std::vector<std::pair<std::string_view, std::size_t>> read_; // the columns read, by name
    std::vector<Other> others_; // columns read only for whether they hold a value
    std::vector<Noted> noted_;
};

} // namespace veldrix
