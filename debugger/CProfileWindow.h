#pragma once

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "debugger/ProfileTable.h"

class QTableWidget;

namespace debugger {

// The profile as the engine reported it at Finish Profile: a table of the
// scripts (sortable by any column, numbers as numbers) and a bar chart of
// the top scripts by the column the table is sorted by, with "Open CSV"
// (the written file, in the desktop's program for it) and "Copy" (the
// table as tab-separated text). A top-level window that deletes itself
// when closed.
class CProfileWindow : public QWidget {
  Q_OBJECT

 public:
  // The most scripts the chart shows.
  static constexpr int kChartBars = 10;

  // `csvPath` is the file written ("" when none was).
  CProfileWindow(ProfileTable table, std::string csvPath, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The bars as drawn now: "family genus species event" and the value.
  std::vector<std::pair<QString, double>> ChartBars() const;
  // The table, tab-separated, a line per row, the column names first.
  QString TableText() const;
  // Opens the CSV file with the desktop's program; false when it cannot.
  bool OpenCsv();

 private:
  ProfileTable profile_;
  std::string csvPath_;
  QTableWidget* table_;
  QWidget* chart_;
};

}  // namespace debugger
