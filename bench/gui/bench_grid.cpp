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
  s.SL_ByteIN.Resize(kBytes);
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

// A drive's CoE objects: 40,000 rows of seventeen columns (check boxes, read-only and edited
// texts), the shape of the EtherCAT dialog's CoE table, bound and drawn; then a click to the other
// of two such slaves.
struct CoeObject {
  bool enable = false, onChange = false, onCmd = false, onTimer = false;
  std::string index, subIndex, name, bitLength, access, posRead, bitRead, timeRead, posWrite, bitWrite, timeWrite,
      mnemonic;
};

void BM_SwitchCoeTable(benchmark::State& state) {
  using C = CoeObject;
  namespace grid = swt::grid;
  auto flag = [](bool C::*f, int header) {
    return grid::CheckColumn<C>(header, header + 16, 50, [f](const C& c) { return c.*f; }, [f](C& c, bool on) { c.*f = on; });
  };
  grid::RowBinding<C> coe({grid::NumberColumn<C>(5372, 30, 1), flag(&C::enable, 5373),
                           grid::ReadOnlyColumn(5374, 5390, 60, &C::index), grid::ReadOnlyColumn(5375, 5391, 60, &C::subIndex),
                           grid::ReadOnlyColumn(5376, 5392, 160, &C::name), grid::ReadOnlyColumn(5377, 5393, 60, &C::bitLength),
                           grid::ReadOnlyColumn(5378, 5394, 50, &C::access), grid::EditColumn(5379, 5395, 60, &C::posRead),
                           grid::EditColumn(5380, 5396, 60, &C::bitRead), grid::EditColumn(5381, 5397, 60, &C::timeRead),
                           grid::EditColumn(5382, 5398, 60, &C::posWrite), grid::EditColumn(5383, 5399, 60, &C::bitWrite),
                           flag(&C::onChange, 5384), flag(&C::onCmd, 5385), flag(&C::onTimer, 5386),
                           grid::EditColumn(5387, 5403, 60, &C::timeWrite), grid::EditColumn(5388, 5404, 120, &C::mnemonic)});
  std::vector<C> drives[2];
  for (auto& d : drives) {
    d.resize(40000);
    for (size_t i = 0; i < d.size(); ++i) {
      d[i].index = "0x" + std::to_string(0x2000 + i / 256);
      d[i].subIndex = std::to_string(i % 256);
      d[i].name = "Trace buffer element " + std::to_string(i);
      d[i].bitLength = "32";
      d[i].access = "rw";
    }
  }
  auto table = std::make_unique<TGrid>(nullptr, "ACG_EtherCATM_COE_Object");
  table->SetBinding(&coe);
  table = Show(std::move(table));
  int shown = 0;
  for (auto _ : state) {
    shown = 1 - shown;
    coe.Bind(drives[shown]);
    table->viewport()->repaint();
  }
  state.counters["rows"] = 40000;
}
BENCHMARK(BM_SwitchCoeTable)->Unit(benchmark::kMillisecond);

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
