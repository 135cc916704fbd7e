/*
 * Shows a finished profile as a sortable table over a bar chart, with buttons to open the CSV file
 * and to copy the table. The constructor copies every field of the ProfileTable into table items
 * once and sorts them by the main column, largest first. The chart holds no data of its own: at
 * each paint it asks ChartBars, which reads the profile again, keyed by whichever column the
 * table's sort indicator is on. A change of that indicator repaints the chart.
 */
#include "debugger/CProfileWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/MessageBox.h"

namespace debugger {

namespace {

// The chart: horizontal bars, longest first, each labelled with its script.
class ProfileChart : public QWidget {
 public:
  ProfileChart(std::function<std::vector<std::pair<QString, double>>()> bars, QWidget* parent)
      : QWidget(parent), bars_(std::move(bars)) {
    setMinimumHeight(120);
  }

 protected:
  // Bar lengths scale against the largest value, so the top bar fills `room`: with room 400 and a
  // top of 50, a value of 25 draws 200 pixels.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const std::vector<std::pair<QString, double>> bars = bars_();
    if (bars.empty()) return;
    double top = 0;
    for (const auto& bar : bars) top = std::max(top, bar.second);
    // Rows share the height evenly but never go below 12 pixels, so with many bars the lower ones
    // fall past the bottom edge.
    const int rowHeight = std::max(12, height() / static_cast<int>(bars.size()));
    // The widths come from sample strings of digits, not from the real labels and values, so every
    // row lines its bars up at the same place.
    const int labelWidth = fontMetrics().horizontalAdvance("0000 0000 00000 0000  ");
    const int valueWidth = fontMetrics().horizontalAdvance("00000000000");
    const int room = std::max(10, width() - labelWidth - valueWidth - 8);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const int y = static_cast<int>(i) * rowHeight;
      const int length = top > 0 ? static_cast<int>(room * bars[i].second / top) : 0;
      painter.setPen(palette().text().color());
      painter.drawText(QRect(4, y, labelWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, bars[i].first);
      // At least one pixel wide, so a zero or all-zero value still leaves a visible mark.
      painter.fillRect(QRect(labelWidth, y + 2, std::max(1, length), rowHeight - 4), palette().highlight());
      painter.drawText(QRect(labelWidth + length + 4, y, valueWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::number(bars[i].second));
    }
  }

 private:
  std::function<std::vector<std::pair<QString, double>>()> bars_;
};

}  // namespace

CProfileWindow::CProfileWindow(ProfileTable table, std::string csvPath, QWidget* parent)
    : QWidget(parent, Qt::Window), profile_(std::move(table)), csvPath_(std::move(csvPath)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Agent Profile");
  const int columns = static_cast<int>(profile_.columns.size());
  // Cells are read as profile_.rows[r][c] with no bounds check, so every row must hold at least as
  // many fields as there are column names.
  table_ = new QTableWidget(static_cast<int>(profile_.rows.size()), columns, this);
  QStringList names;
  for (const std::string& name : profile_.columns) names << FromEngineText(name);
  table_->setHorizontalHeaderLabels(names);
  std::vector<bool> numeric;
  // Whether a column is numeric is worked out once per column and reused for every row below.
  for (int c = 0; c < columns; ++c) numeric.push_back(NumericColumn(profile_, static_cast<std::size_t>(c)));
  for (int r = 0; r < table_->rowCount(); ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::string& field = profile_.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      auto* item = new QTableWidgetItem();
      // Numbers sort as numbers.
      if (numeric[static_cast<std::size_t>(c)])
        item->setData(Qt::DisplayRole, FieldNumber(field));
      else
        item->setText(FromEngineText(field));
      // Selectable but not editable, so the table always shows what the engine reported.
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      table_->setItem(r, c, item);
    }
  }
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Sorting is turned on only after every item is in place, because a table that sorts while items
  // are set moves rows during the fill.
  table_->setSortingEnabled(true);
  // This also sets the header's sort indicator, which ChartBars reads to choose the charted
  // column.
  if (columns > 0) table_->sortItems(static_cast<int>(MainColumn(profile_)), Qt::DescendingOrder);

  chart_ = new ProfileChart([this] { return ChartBars(); }, this);
  // Repaints the chart whenever the user sorts by another column or flips the order, since the
  // bars depend on the indicator.
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, chart_, [this] { chart_->update(); });

  auto* openCsv = new QPushButton("Open CSV", this);
  openCsv->setEnabled(!csvPath_.empty());
  connect(openCsv, &QPushButton::clicked, this, [this] {
    // The button is disabled when no CSV path exists, so this message appears only when the
    // desktop cannot open the file.
    if (!OpenCsv()) ShowMessageBox(this, kAppCaption, ProfileViewFailedText(31), MessageIcon::kExclamation);
  });
  auto* copy = new QPushButton("Copy", this);
  connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(TableText()); });
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(openCsv);
  buttons->addWidget(copy);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(table_);
  splitter->addWidget(chart_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  layout->addLayout(buttons);
  resize(640, 480);
}

std::vector<std::pair<QString, double>> CProfileWindow::ChartBars() const {
  std::vector<std::pair<QString, double>> bars;
  const int column = table_->horizontalHeader()->sortIndicatorSection();
  // No bars when no column is sorted, or when the sorted column holds text; the chart then paints
  // only its background.
  if (column < 0 || column >= table_->columnCount() || !NumericColumn(profile_, static_cast<std::size_t>(column)))
    return bars;
  // The largest values, whichever way the table is sorted.
  std::vector<std::pair<QString, double>> all;
  // Reads the profile rather than the table, so the bars do not depend on the table's current row
  // order or direction.
  for (const auto& row : profile_.rows) {
    QString label;
    for (std::size_t c = 0; c < std::min<std::size_t>(4, row.size()); ++c)
      label += (c ? " " : "") + FromEngineText(row[c]);
    all.emplace_back(label, FieldNumber(row[static_cast<std::size_t>(column)]));
  }
  // stable_sort keeps rows with equal values in their profile order, so ties always chart the same
  // way.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (all.size() > static_cast<std::size_t>(kChartBars)) all.resize(kChartBars);
  return all;
}

// Walks the table as it is shown now, so the copied rows follow the current sort. Numeric cells
// give Qt's text for their number, not the engine's original field.
QString CProfileWindow::TableText() const {
  QString text;
  for (int c = 0; c < table_->columnCount(); ++c)
    text += (c ? "\t" : "") + table_->horizontalHeaderItem(c)->text();
  text += "\n";
  for (int r = 0; r < table_->rowCount(); ++r) {
    for (int c = 0; c < table_->columnCount(); ++c) text += (c ? "\t" : "") + table_->item(r, c)->text();
    text += "\n";
  }
  return text;
}

bool CProfileWindow::OpenCsv() {
  // False for an empty path without asking the desktop, and false when the desktop has no program
  // for the file.
  return !csvPath_.empty() && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(csvPath_)));
}

}  // namespace debugger
