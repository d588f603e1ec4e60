// The largest table the program shows: a slave's 65,535 bytes, each with a drop-down of the 1,441
// offsets ("None", 0 to 1439) and a mnemonic. The byte table is bound to the slave's bytes; the
// same table filled with copied texts, the way tables were filled before, is timed beside it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include "Shell.h"
#include "TGrid.h"
#include "devicenet/DeviceNetTables.h"

namespace {

using swt::app::CellKind;
using swt::app::TGrid;
using namespace swt::devicenet;

constexpr int kBytes = 65535;

TSlave_DN BigSlave() {
  TSlave_DN s;
  s.ID = 1;
  s.ByteIN = kBytes;
  s.SL_ByteIN.assign(kBytes, kNoOffset);
  s.SL_ByteIN_M.assign(kBytes, std::string());
  return s;
}

std::unique_ptr<TGrid> Show(std::unique_ptr<TGrid> t) {
  t->resize(420, 400);
  t->show();
  QApplication::processEvents();
  return t;
}

struct BoundTable {
  TSlave_DN slave = BigSlave();
  swt::grid::RowBinding<SlaveByte> bytes{ByteColumns(ByteSide::In)};
  std::unique_ptr<TGrid> table;
  BoundTable() {
    auto t = std::make_unique<TGrid>(nullptr, "ACG_ByteIN");
    t->SetBinding(&bytes);
    table = Show(std::move(t));
    bytes.BindOwned(ByteRows(slave, ByteSide::In));
  }
};

// Showing another slave's 65,535 bytes: the rows bound, the first page drawn.
void BM_FillByteTable(benchmark::State& state) {
  BoundTable b;
  for (auto _ : state) {
    b.bytes.Unbind();
    b.bytes.BindOwned(ByteRows(b.slave, ByteSide::In));
    b.table->viewport()->repaint();
  }
  state.counters["rows"] = kBytes;
}
BENCHMARK(BM_FillByteTable)->Unit(benchmark::kMillisecond);

// The same 65,535 rows as texts copied into the table's own cells.
void BM_FillByteTableWithTexts(benchmark::State& state) {
  QStringList items = swt::app::ToQ(OffsetItems());
  auto table = std::make_unique<TGrid>(nullptr, "ACG_ByteIN");
  table->SetColumns({{CellKind::Fixed, 60, "Byte"}, {CellKind::DropDown, 90, "Offset", {}, items},
                     {CellKind::Edit, 200, "Mnemonic"}});
  table = Show(std::move(table));
  const QString none = QStringLiteral("None");
  for (auto _ : state) {
    table->SetRowCount(1);
    table->BeginUpdate();
    table->SetRowCount(kBytes + 1);
    for (int i = 0; i < kBytes; ++i) {
      table->SetCells(0, i + 1, QString::number(i));
      table->SetCells(1, i + 1, none);
      table->SetCells(2, i + 1, QString());
    }
    table->EndUpdate();
    table->viewport()->repaint();
  }
  state.counters["rows"] = kBytes;
}
BENCHMARK(BM_FillByteTableWithTexts)->Unit(benchmark::kMillisecond);

// One page further down, drawn, through the whole table.
void BM_ScrollByteTable(benchmark::State& state) {
  BoundTable b;
  QScrollBar* bar = b.table->verticalScrollBar();
  for (auto _ : state) {
    int next = bar->value() + bar->pageStep();
    if (next > bar->maximum()) next = 0;
    bar->setValue(next);
    b.table->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollByteTable)->Unit(benchmark::kMicrosecond);

// From the top to the last row in one jump, as dragging the scroll bar does.
void BM_JumpToLastRow(benchmark::State& state) {
  BoundTable b;
  bool bottom = false;
  for (auto _ : state) {
    bottom = !bottom;
    b.table->SetCurrentCell(1, bottom ? kBytes : 1);
    b.table->viewport()->repaint();
  }
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMicrosecond);

}  // namespace
