// The largest table the program shows: a slave's 65,535 bytes, each with a drop-down of the 1,441
// offsets ("None", 0 to 1439) and a mnemonic.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include "TGrid.h"

namespace {

using swt::app::CellKind;
using swt::app::TGrid;

constexpr int kBytes = 65535;

QStringList OffsetItems() {
  QStringList items{QStringLiteral("None")};
  for (int i = 0; i < 1440; ++i) items << QString::number(i);
  return items;
}

std::unique_ptr<TGrid> MakeByteTable() {
  auto t = std::make_unique<TGrid>(nullptr, "ACG_ByteIN");
  t->SetColumns({{CellKind::Fixed, 60, "Byte"}, {CellKind::DropDown, 90, "Offset", {}, OffsetItems()},
                 {CellKind::Edit, 200, "Mnemonic"}});
  t->resize(420, 400);
  t->show();
  QApplication::processEvents();
  return t;
}

void FillBytes(TGrid& t) {
  const QString none = QStringLiteral("None");
  t.BeginUpdate();
  t.SetRowCount(kBytes + 1);
  for (int i = 0; i < kBytes; ++i) {
    t.SetCells(0, i + 1, QString::number(i));
    t.SetCells(1, i + 1, none);
    t.SetCells(2, i + 1, QString());
  }
  t.EndUpdate();
}

// Emptying the table, filling 65,535 rows and drawing the first page.
void BM_FillByteTable(benchmark::State& state) {
  auto t = MakeByteTable();
  for (auto _ : state) {
    t->SetRowCount(1);
    FillBytes(*t);
    t->viewport()->repaint();
  }
  state.counters["rows"] = kBytes;
}
BENCHMARK(BM_FillByteTable)->Unit(benchmark::kMillisecond);

// One page further down, drawn, through the whole table.
void BM_ScrollByteTable(benchmark::State& state) {
  auto t = MakeByteTable();
  FillBytes(*t);
  QScrollBar* bar = t->verticalScrollBar();
  for (auto _ : state) {
    int next = bar->value() + bar->pageStep();
    if (next > bar->maximum()) next = 0;
    bar->setValue(next);
    t->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollByteTable)->Unit(benchmark::kMicrosecond);

// From the top to the last row in one jump, as dragging the scroll bar does.
void BM_JumpToLastRow(benchmark::State& state) {
  auto t = MakeByteTable();
  FillBytes(*t);
  bool bottom = false;
  for (auto _ : state) {
    bottom = !bottom;
    t->SetCurrentCell(1, bottom ? kBytes : 1);
    t->viewport()->repaint();
  }
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMicrosecond);

}  // namespace
