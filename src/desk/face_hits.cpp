/*
 * Shows the transmissions heard today as a list of hits, a table of channels and a picture, and
 * adds new ones to a log file on request. HeardPanel::show() passes the records and their summary
 * to two table models and the picture, then hands the newest record to the log if one is open. The
 * log's state is spread over the check box, logPath_ and hitLog_, and switchLog() brings them into
 * step. Where code unticks the box, its signals are blocked so that switchLog() does not run a
 * second time.
 */
#include "desk/face_hits.h"

#include "monitor/activity_svg.h"
#include "monitor/records.h"
#include "monitor/time_text.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace veldrix::desk {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// "08:02:10": a moment of today, as the list shows it.
QString ClockOf(const monitor::Stamp& stamp) {
    const monitor::LocalTime t = monitor::ToLocal(stamp);
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QChar('0'))
        .arg(t.minute, 2, 10, QChar('0'))
        .arg(t.second, 2, 10, QChar('0'));
}

QTableView* Table(QAbstractItemModel* model, const QString& name, QWidget* parent) {
    auto* table = new QTableView(parent);
    // setModel() does not take ownership, so the caller has to keep the model alive as long as the
    // table.
    table->setModel(model);
    table->setAccessibleName(name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then moves on to the next widget and does not walk through the cells, which would hold a
    // keyboard user inside a long table.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->setVisible(false);
    // Row height follows the font, with 6 pixels to spare.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setMinimumSectionSize(40);
    return table;
}

} // namespace

void HitsModel::show(const std::vector<monitor::Transmission>& records) {
    // Tells one added record apart from any other change: with 3 records held, 4 given and the
    // first 3 equal, a single row is inserted, and the selection and scroll position survive. The
    // size test comes first, so std::equal() does not read past the end of the shorter list.
    const bool oneMore = records.size() == records_.size() + 1 &&
                         std::equal(records_.begin(), records_.end(), records.begin());
    if (oneMore) {
        // The record goes to the back of the vector but appears as row 0, because data() counts
        // rows from the end and so puts the newest on top.
        beginInsertRows({}, 0, 0);
        records_.push_back(records.back());
        endInsertRows();
        return;
    }
    if (records == records_) {
        return;
    }
    // Any other difference, such as a shorter list when the records start anew, rebuilds the
    // table, and the views lose their selection.
    beginResetModel();
    records_ = records;
    endResetModel();
}

int HitsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a cell has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int HitsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant HitsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // With 5 records, row 0 reads index 4 and row 4 reads index 0. The range test above keeps this
    // unsigned subtraction from wrapping.
    const monitor::Transmission& t =
        records_[records_.size() - 1 - static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        const bool number =
            index.column() == kFrequency || index.column() == kSeconds || index.column() == kLevel;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter));
    }
    // Tool tips share the switch below, so a text cut off by its column can be read in full; for
    // the start they give the whole stamp where the cell has the clock time alone.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
    case kStart:
        return role == Qt::ToolTipRole ? Text(monitor::FormatStamp(t.start)) : ClockOf(t.start);
    case kChannel:
        return t.channels.empty() ? QStringLiteral("-") : Text(t.channels);
    case kTag:
        return Text(t.tag);
    case kFrequency:
        return Text(monitor::FrequencyText(t.units));
    case kSeconds:
        return Text(monitor::TenthsOfSeconds(t.ms));
    case kLevel:
        return t.level;
    default:
        return {};
    }
}

QVariant HitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // The names have to stand in the order of the column constants that data() switches on, with
    // at least kColumns of them.
    static const char* const kNames[] = {"Start", "Channel", "Tag", "MHz", "Seconds", "Level"};
    return section >= 0 && section < kColumns ? QString::fromLatin1(kNames[section]) : QVariant();
}

void TodayModel::show(const monitor::Summary& summary) {
    // Rebuilt whole on each call: the rows are ordered by airtime, so one more transmission can
    // lift a channel past others and move several rows.
    beginResetModel();
    rows_ = summary.rows(monitor::RowOrder::Airtime);
    endResetModel();
}

int TodayModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TodayModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TodayModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const monitor::ChannelSummary& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(index.column() == kChannel
                                                     ? Qt::AlignLeft | Qt::AlignVCenter
                                                     : Qt::AlignRight | Qt::AlignVCenter));
    }
    // Unlike the list of hits, this table gives no tool tips.
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case kChannel:
        return Text(monitor::RowName(row));
    case kFrequency:
        return Text(monitor::FrequencyText(row.units));
    case kHeard:
        return row.transmissions;
    case kAirtime:
        return Text(monitor::ClockText(row.airtimeMs));
    case kFirst:
        return ClockOf(row.first);
    case kLast:
        return ClockOf(row.last);
    case kLongest:
        return Text(monitor::ClockText(row.longestMs));
    default:
        return {};
    }
}

QVariant TodayModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // As in the hits table, the order here is tied to the column constants used in data().
    static const char* const kNames[] = {"Channel", "MHz",  "Heard",  "Airtime",
                                         "First",   "Last", "Longest"};
    return section >= 0 && section < kColumns ? QString::fromLatin1(kNames[section]) : QVariant();
}

ActivityView::ActivityView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Today's activity"));
    // Laid out with no records, so the view has a size and a description before the first real
    // call.
    show({});
}

void ActivityView::show(const std::vector<monitor::Transmission>& records) {
    // Kept apart from the picture because paintEvent() stops after the heading when nothing was
    // heard. The layout is made all the same, since sizeHint() reads its width and height.
    empty_ = records.empty();
    picture_ = monitor::LayOutActivity(records);
    setAccessibleDescription(
        empty_ ? QStringLiteral("Nothing heard today yet")
               : QStringLiteral("%1 channels heard; the list of hits and the channels' table "
                                "hold the same")
                     .arg(picture_.rows.size()));
    // The scroll area does not resize this widget, so a raised minimum size is what makes it grow
    // with the picture and brings up the scroll bars. updateGeometry() announces the new size
    // hint.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize ActivityView::sizeHint() const {
    return {static_cast<int>(picture_.width), static_cast<int>(picture_.height)};
}

void ActivityView::paintEvent(QPaintEvent*) {
    // The picture as activity --svg draws it (monitor/activity_svg.cpp), place for place.
    constexpr double kMargin = 12;
    const monitor::ActivityPicture& p = picture_;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(12);
    QFont heading = font;
    heading.setPixelSize(14);
    heading.setBold(true);
    painter.setFont(heading);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(kMargin, 20),
                     empty_ ? QStringLiteral("Nothing heard today yet") : Text(p.heading));
    if (empty_) {
        return;
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Drawing at a point takes the left end of the baseline, so the text is moved left by its
    // width: 30 wide with x = 100 starts at 70, and at 85 when centred. The widths are measured in
    // the plain font, so both helpers are right only while that font is set, not the heading's.
    auto endAt = [&](double x, double y, const QString& text) {
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text), y), text);
    };
    auto centredAt = [&](double x, double y, const QString& text) {
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2, y), text);
    };
    endAt(p.plotLeft - 6, p.top - 8, QStringLiteral("MHz"));
    painter.drawText(QPointF(p.barLeft, p.top - 8), QStringLiteral("airtime (transmissions)"));
    // Grid lines come first, so that the row bands, bars and marks lie over them.
    for (const monitor::PictureTick& tick : p.ticks) {
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLine(QPointF(tick.x, p.top - 4), QPointF(tick.x, p.bottom));
        painter.setPen(Qt::black);
        centredAt(tick.x, p.top - 8, Text(tick.label));
    }
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const monitor::PictureRow& row = p.rows[i];
        const double baseline = row.top + p.rowHeight - 5;
        // Shades the second, fourth and further even rows. It has to precede the row's texts and
        // bar, which the band would otherwise cover.
        if (i % 2 == 1) {
            painter.fillRect(QRectF(p.plotLeft, row.top, p.plotWidth, p.rowHeight),
                             QColor(0xf4, 0xf6, 0xf8));
        }
        painter.setPen(row.quiet ? QColor(0x88, 0x88, 0x88) : QColor(Qt::black));
        painter.drawText(QPointF(kMargin, baseline), Text(row.name));
        endAt(p.plotLeft - 6, baseline, Text(row.frequency));
        // A quiet row has its name and frequency in grey and the word "quiet" where the bar would
        // start, and skips the bar and its figures.
        if (row.quiet) {
            painter.drawText(QPointF(p.barLeft, baseline), QStringLiteral("quiet"));
            continue;
        }
        painter.fillRect(QRectF(p.barLeft, row.top + 3, row.barWidth, p.rowHeight - 6),
                         QColor(0xf0, 0xa0, 0x40));
        painter.drawText(QPointF(p.barLeft + row.barWidth + 6, baseline),
                         Text(monitor::ClockText(row.airtimeMs) + " (" +
                              std::to_string(row.transmissions) + ")"));
    }
    // Marks are drawn after the rows, or the bands would hide them. mark.row indexes p.rows
    // without a check, so the layout has to keep the two in step.
    for (const monitor::PictureMark& mark : p.marks) {
        const double top = p.rows[mark.row].top;
        painter.fillRect(QRectF(mark.left, top + 2, mark.width, p.rowHeight - 4),
                         QColor(Text(monitor::LevelShade(mark.level))));
    }
    const double legend = p.bottom + 24;
    painter.setPen(Qt::black);
    painter.drawText(QPointF(p.plotLeft, legend), QStringLiteral("level"));
    // Six swatches, for 0, 51, 102, 153, 204 and 255. For level 102, 102 / 51 = 2 and the swatch
    // starts at plotLeft + 44 + 80; each is 36 wide in a step of 40, which leaves a gap of 4. The
    // label is centred at half the width, 18.
    for (int level = 0; level <= 255; level += 51) {
        const double left = p.plotLeft + 44 + level / 51 * 40.0;
        painter.fillRect(QRectF(left, legend - 11, 36, 12),
                         QColor(Text(monitor::LevelShade(level))));
        centredAt(left + 18, legend + 14, QString::number(level));
    }
}

// The files, the dialog and the questions are held by reference and must outlive the panel. The
// models are members handed to the tables by address.
HeardPanel::HeardPanel(Files& files, FileDialog& dialog, Questions& questions,
                       std::string startFolder, QWidget* parent)
    : QWidget(parent), files_(files), dialog_(dialog), questions_(questions),
      startFolder_(std::move(startFolder)), hitLog_(files) {
    setObjectName(QStringLiteral("heardPanel"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("What the scanner heard today"));
    hits_ = Table(&hitsModel_, QStringLiteral("Hits"), tabs_);
    channels_ = Table(&todayModel_, QStringLiteral("Channels heard today"), tabs_);
    // Made without a parent: setWidget() below gives it to the scroll area, which then owns it.
    picture_ = new ActivityView;
    auto* scroll = new QScrollArea(tabs_);
    scroll->setWidget(picture_);
    scroll->setAccessibleName(QStringLiteral("Today's activity"));
    tabs_->addTab(hits_, QStringLiteral("&Hits"));
    tabs_->addTab(channels_, QStringLiteral("&Today"));
    tabs_->addTab(scroll, QStringLiteral("&Picture"));
    layout->addWidget(tabs_, 1);
    totals_ = new QLabel(this);
    totals_->setAccessibleName(QStringLiteral("Today's totals"));
    layout->addWidget(totals_);
    auto* logRow = new QHBoxLayout;
    log_ = new QCheckBox(QStringLiteral("&Log to a file"), this);
    log_->setAccessibleName(QStringLiteral("Log what is heard to a file"));
    log_->setToolTip(QStringLiteral("Adds each transmission to the monitor's CSV log, as "
                                    "veldrix-cli monitor -o does"));
    choose_ = new QPushButton(QStringLiteral("Log &File..."), this);
    choose_->setAccessibleName(QStringLiteral("Choose the log file"));
    logState_ = new QLabel(this);
    logState_->setTextFormat(Qt::PlainText); // a path is the user's text
    logState_->setAccessibleName(QStringLiteral("Log"));
    logState_->setWordWrap(true);
    logRow->addWidget(log_);
    logRow->addWidget(choose_);
    logRow->addWidget(logState_, 1);
    layout->addLayout(logRow);
    connect(log_, &QCheckBox::toggled, this, &HeardPanel::switchLog);
    connect(choose_, &QPushButton::clicked, this, &HeardPanel::chooseLog);
    // Fills the views with an empty day, so the texts are there from the start. The null record
    // means nothing goes to the log.
    show({}, {}, nullptr);
    refreshLog();
}

// Closes a log that is still open. Whatever stop() reports is dropped here, while switchLog()
// tells it.
HeardPanel::~HeardPanel() {
    (void)hitLog_.stop();
}

// `added` is the one record this call brings, or null for a mere refresh. The log takes that
// record alone and never reads `today`, so repeated refreshes do not write a transmission twice.
void HeardPanel::show(const std::vector<monitor::Transmission>& today,
                      const monitor::Summary& summary, const monitor::Transmission* added) {
    hitsModel_.show(today);
    todayModel_.show(summary);
    // Each column as wide as what it shows; the tags take what is left.
    for (auto [table, tags] : {std::pair{hits_, int{HitsModel::kTag}},
                               std::pair{channels_, int{TodayModel::kChannel}}}) {
        // Interactive lifts the stretch left by the previous call, then the columns are measured,
        // and last the one column is stretched over the rest. The int{} in the list above gives
        // both pairs the same type, which the braced list needs.
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table->resizeColumnsToContents();
        table->horizontalHeader()->setSectionResizeMode(tags, QHeaderView::Stretch);
    }
    picture_->show(today);
    totals_->setText(summary.empty() ? QStringLiteral("Nothing heard today yet")
                                     : QStringLiteral("Today: %1 transmissions on %2 channels, "
                                                      "%3 of airtime")
                                           .arg(summary.transmissions())
                                           .arg(summary.rows().size())
                                           .arg(Text(monitor::ClockText(summary.airtimeMs()))));
    if (added != nullptr && hitLog_.open()) {
        if (const std::optional<std::string> failed = hitLog_.add(*added)) {
            tell("The log could not be written", *failed);
            // Without the blocker, unticking would run switchLog(false), which calls stop() and
            // could put up a second message about the same log.
            const QSignalBlocker quiet(log_);
            log_->setChecked(false);
            refreshLog();
        }
    }
}

void HeardPanel::chooseLog() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = "Log what the scanner hears";
    // Once a log has been chosen, its full path goes in as the file name and carries the folder
    // with it, so no start folder is given.
    request.initDir = logPath_.empty() ? startFolder_ : std::string();
    request.fileName = logPath_.empty() ? "heard.csv" : logPath_;
    request.filter = "The monitor's CSV log|*.csv";
    // Records are added to a file that is there: nothing in it is replaced.
    const FileDialogResult chosen = dialog_.show(request);
    if (chosen.failure) {
        tell("The file dialog failed", "Error " + std::to_string(chosen.failure->number) + ": " +
                                           chosen.failure->description);
        return;
    }
    if (chosen.cancelled) {
        return;
    }
    // Stored only after the failure and Cancel returns, so giving up the dialog keeps the former
    // log file.
    logPath_ = chosen.path;
    // setChecked(true) on a box already ticked emits no toggled signal, so the switch is called
    // directly. In the other case ticking the box emits it, and switchLog() runs through the
    // connection.
    if (log_->isChecked()) {
        switchLog(true); // to the new file
    } else {
        log_->setChecked(true);
    }
}

void HeardPanel::switchLog(bool on) {
    // Switching off keeps logPath_, so the next tick goes on with the same file without asking.
    if (!on) {
        if (const std::optional<std::string> failed = hitLog_.stop()) {
            tell("The log could not be closed: records may be missing from it", *failed);
        }
        refreshLog();
        return;
    }
    if (logPath_.empty()) {
        {
            // The inner block ends the blocking before chooseLog() runs. Were the signals still
            // blocked there, ticking the box would not reach switchLog(), and the log would not
            // start. The box is unticked first because the user may cancel the dialog.
            const QSignalBlocker quiet(log_);
            log_->setChecked(false);
        }
        chooseLog(); // ticks it again once a file is chosen
        return;
    }
    std::string note;
    // Three outcomes: a returned text means the log did not start, and the box is unticked; a note
    // without one means it started with something to tell; neither means it started quietly.
    if (const std::optional<std::string> refused = hitLog_.start(logPath_, &note)) {
        tell("Nothing is logged", *refused);
        const QSignalBlocker quiet(log_);
        log_->setChecked(false);
    } else if (!note.empty()) {
        tell("The log goes on", note);
    }
    refreshLog();
}

void HeardPanel::refreshLog() {
    const QString path = QFile::decodeName(QByteArray::fromStdString(logPath_));
    // The wording follows hitLog_ and not the check box, so it has to be called after each start,
    // stop or failed write. The path is also shown while logging is off, as that is the file the
    // next tick would use.
    if (hitLog_.open()) {
        logState_->setText(QStringLiteral("adding to %1").arg(path));
    } else if (!logPath_.empty()) {
        logState_->setText(QStringLiteral("not logging (file: %1)").arg(path));
    } else {
        logState_->setText(QStringLiteral("not logging"));
    }
}

// The only button is OK, so the answer is not looked at.
void HeardPanel::tell(const std::string& what, const std::string& detail) {
    Question question;
    question.icon = Question::Icon::Warning;
    question.text = what;
    question.detail = detail;
    question.buttons = {"OK"};
    questions_.ask(question);
}

} // namespace veldrix::desk
