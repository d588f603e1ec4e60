// Memory and time of the DeviceNet offset definition for the largest legal configuration: 64
// slaves of 65,535 input and 65,535 output bytes. Each benchmark reports the peak of the heap
// while it runs (peak_MB), counted by the replaced operator new below.
//
//   OffsetModel/texts        the bytes held as four lists of texts per slave (the earlier form),
//                            for comparison
//   OffsetModel/compact      the same bytes as the program holds them
//   LoadSlaves/no_offsets    both files read as the offset dialog and the check read them, with
//                            no DNETM_DefOff.xml yet
//   LoadSlaves/after_ok      with the DNETM_DefOff.xml the dialog writes on OK with no byte placed
//   LoadSlaves/sparse        with the file after 1,440 output and 1,440 input bytes are placed and
//                            named
//   LoadSlaves/every_input   with every input byte placed (inputs may share places): 4.2 million
//                            rows, the largest file the dialog can write without naming bytes
//   WriteDefOff/every_input  writing that file

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "lang/TextTable.h"
#include "util/Files.h"

// ----- Heap accounting: operator new and the XML library's allocations

namespace {
std::atomic<size_t> heapNow{0}, heapPeak{0};

void* Allocate(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const size_t now = heapNow += malloc_usable_size(p);
  size_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void Release(void* p) noexcept {
  if (!p) return;
  heapNow -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

namespace fs = std::filesystem;
namespace dn = swt::devicenet;

constexpr int kSlaves = 64;
constexpr int kBytes = 65535;

// Peak of the heap above what was in use when it starts, in MB. The XML library's documents are
// counted too.
class PeakMeter {
 public:
  PeakMeter() : base_(heapNow.load()) {
    heapPeak = base_;
    pugi::set_memory_management_functions(&Allocate, &Release);
  }
  double MB() const { return static_cast<double>(heapPeak.load() - base_) / 1e6; }

 private:
  size_t base_;
};

struct Configuration {
  fs::path dir;
  fs::path net, defOff;
  explicit Configuration(const char* kind) {
    dir = fs::temp_directory_path() / ("swt-bench-dnet-" + std::to_string(::getpid()) + "-" + kind);
    fs::create_directories(dir);
    net = dir / "DNETM_Net.xml";
    defOff = dir / "DNETM_DefOff.xml";
    std::vector<dn::DNetRow> rows;
    for (int i = 0; i < kSlaves; ++i) rows.push_back({std::to_string(i), std::to_string(kBytes), std::to_string(kBytes), ""});
    (void)dn::WriteDNetNet(net, rows);
  }
  ~Configuration() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void Report(benchmark::State& state, double peakMB) { state.counters["peak_MB"] = peakMB; }

void BM_OffsetModelTexts(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    PeakMeter meter;
    struct Texts {
      std::vector<std::string> in, inM, out, outM;
    };
    std::vector<Texts> slaves(kSlaves);
    for (Texts& t : slaves) {
      t.in.assign(kBytes, dn::kNoOffset);
      t.inM.assign(kBytes, std::string());
      t.out.assign(kBytes, dn::kNoOffset);
      t.outM.assign(kBytes, std::string());
    }
    benchmark::DoNotOptimize(slaves.data());
    peak = meter.MB();
  }
  Report(state, peak);
}
BENCHMARK(BM_OffsetModelTexts)->Name("OffsetModel/texts")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OffsetModelCompact(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    PeakMeter meter;
    std::vector<dn::TSlave_DN> slaves(kSlaves);
    for (dn::TSlave_DN& s : slaves) {
      s.SL_ByteIN.Resize(kBytes);
      s.SL_ByteOUT.Resize(kBytes);
    }
    benchmark::DoNotOptimize(slaves.data());
    peak = meter.MB();
  }
  Report(state, peak);
}
BENCHMARK(BM_OffsetModelCompact)->Name("OffsetModel/compact")->Unit(benchmark::kMillisecond)->Iterations(1);

enum class Offsets { None, AfterOk, Sparse, EveryInput };
const char* const kOffsetsNames[] = {"none", "after-ok", "sparse", "every-input"};

// The slaves with their bytes placed as `kind` says.
std::vector<dn::TSlave_DN> Placed(const Configuration& c, Offsets kind) {
  std::vector<std::string> problems;
  std::vector<dn::TSlave_DN> slaves = dn::SlavesFromRows(dn::ReadDNetNet(c.net).value, "net", problems);
  if (kind == Offsets::EveryInput) {
    for (dn::TSlave_DN& s : slaves) {
      for (size_t b = 0; b < s.SL_ByteIN.Count(); ++b) s.SL_ByteIN.SetOffsetValue(b, static_cast<int>(b % 1440));
    }
  }
  if (kind == Offsets::Sparse) {
    for (int place = 0; place < dn::kDataArrayBytes; ++place) {
      dn::TSlave_DN& s = slaves[static_cast<size_t>(place % kSlaves)];
      const auto byte = static_cast<size_t>(place / kSlaves);
      s.SL_ByteIN.SetOffsetValue(byte, place);
      s.SL_ByteIN.SetMnemonic(byte, "input " + std::to_string(place));
      s.SL_ByteOUT.SetOffsetValue(byte, place);
      s.SL_ByteOUT.SetMnemonic(byte, "output " + std::to_string(place));
    }
  }
  return slaves;
}

void BM_LoadSlaves(benchmark::State& state, Offsets kind) {
  const Configuration c(kOffsetsNames[static_cast<int>(kind)]);
  if (kind != Offsets::None) (void)dn::WriteDefOff(c.defOff, Placed(c, kind));
  const swt::TextTable texts;
  double peak = 0;
  for (auto _ : state) {
    PeakMeter meter;
    const swt::Loaded<dn::OffsetSlaves> load = dn::ReadDefOff(c.net, c.defOff);
    if (!load.problems.empty()) state.SkipWithError(load.problems.front().c_str());
    benchmark::DoNotOptimize(dn::Check_Data(load.value.slaves, texts));
    peak = meter.MB();
  }
  std::error_code ec;
  state.counters["file_MB"] = static_cast<double>(fs::exists(c.defOff) ? fs::file_size(c.defOff, ec) : 0) / 1e6;
  Report(state, peak);
}
BENCHMARK_CAPTURE(BM_LoadSlaves, no_offsets, Offsets::None)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadSlaves, after_ok, Offsets::AfterOk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadSlaves, sparse, Offsets::Sparse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadSlaves, every_input, Offsets::EveryInput)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteDefOff(benchmark::State& state) {
  const Configuration c("write");
  const std::vector<dn::TSlave_DN> slaves = Placed(c, Offsets::EveryInput);
  double peak = 0;
  for (auto _ : state) {
    PeakMeter meter;
    const swt::Status st = dn::WriteDefOff(c.defOff, slaves);
    if (!st.ok()) state.SkipWithError(st.message().c_str());
    peak = meter.MB();
  }
  Report(state, peak);
}
BENCHMARK(BM_WriteDefOff)->Name("WriteDefOff/every_input")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
