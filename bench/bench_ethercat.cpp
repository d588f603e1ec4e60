// Loading and saving EtherCAT configurations: each distinct ESI file decoded once, slaves sharing
// what they only read, a drive's 35,000 CoE objects kept packed, the file written and read as fast
// as its size allows. The goals, measured as ratios within one run (the machine is shared):
//
//   Load/EL30xx/100: loading 100 slaves of Beckhoff EL30xx.xml costs at most 2 x (one DecodeESI +
//     PrepareDevice of that file); its peak heap at most 2 x (the decoded file + the slaves' lists,
//     what the loaded list holds). 1 and 10 slaves are shown beside it, each with all slaves of one
//     device ("same") and with the slaves spread over the file's devices ("mixed").
//   Drive/PrepareDevice: at most 3 x a bare pugixml parse of the generated drive ESI, holding at
//     most 2 MB per slave.
//   Drive20/Save: saving 20 such slaves costs at most 2 x writing the same bytes to a file.
//   Drive20/Load: loading them at most 2 x (a bare parse of the saved file + one DecodeESI).
//
// The heap is counted by this program's operator new and pugixml's allocation functions. The goals
// are printed at the end from the fastest repetition: run with --benchmark_repetitions=3.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "EsiGenerator.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "project/Project.h"
#include "util/Files.h"

namespace fs = std::filesystem;

// ---- Heap counting ------------------------------------------------------------------------------

namespace heap {

std::atomic<size_t> current{0};
std::atomic<size_t> peak{0};
constexpr size_t kHeader = 16;  // keeps the block's size and the alignment of malloc

void* Alloc(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  *static_cast<size_t*>(p) = n;
  const size_t now = current.fetch_add(n) + n;
  size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void Free(void* p) {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  current.fetch_sub(*static_cast<size_t*>(block));
  std::free(block);
}

// The heap held and the highest heap reached since the scope began, above what was held then.
class Scope {
 public:
  Scope() : base_(current.load()) { peak.store(base_); }
  double HeldMB() const { return (static_cast<double>(current.load()) - static_cast<double>(base_)) / (1 << 20); }
  double PeakMB() const { return static_cast<double>(peak.load() - base_) / (1 << 20); }

 private:
  size_t base_;
};

}  // namespace heap

void* operator new(size_t n) {
  if (void* p = heap::Alloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { heap::Free(p); }
void operator delete[](void* p) noexcept { heap::Free(p); }
void operator delete(void* p, size_t) noexcept { heap::Free(p); }
void operator delete[](void* p, size_t) noexcept { heap::Free(p); }

namespace {

using namespace swt;
using namespace swt::ethercat;

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Fail(benchmark::State& state, const std::string& message) { state.SkipWithError(message.c_str()); }

// A configuration folder with `esi` in its ESI_Files and `slaves` slaves of it saved.
struct Fixture {
  fs::path dir;
  fs::path esi;
};

Fixture MakeConfiguration(const fs::path& dir, const fs::path& esiSource, int slaves, bool mixed, int coeSettings) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const TextTable texts;
  const EsiImport import = ImportEsiFile(dir, esiSource, texts);
  if (!import.status.ok()) {
    std::fprintf(stderr, "%s\n", import.status.message().c_str());
    std::exit(1);
  }
  DevList list;
  for (int i = 0; i < slaves; ++i) {
    const int device = mixed ? i % static_cast<int>(import.devices.size()) : 0;
    auto s = MakeSlave(import, device);
    s->NodeAddress = std::to_string(1001 + i);
    for (int k = 0; k < coeSettings && static_cast<size_t>(k) < s->COE_Objects_List.size(); ++k) {
      TCoESettings c;
      c.Enable = true;
      c.PositionRead = std::to_string(k);
      c.BitAddressRead = "0";
      c.TimeRead = "100";
      s->COE_Objects_List.SetSettings(static_cast<size_t>(k) * 97 % s->COE_Objects_List.size(), c);
    }
    list.push_back(std::move(s));
  }
  const Status st = Save_Configuration(Set_Files(dir).EtherCAT_Master_File, list, false);
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.message().c_str());
    std::exit(1);
  }
  return {dir, EsiFilesDir(dir) / esiSource.filename()};
}

// ---- The benchmarks -----------------------------------------------------------------------------

void BareParse(benchmark::State& state, fs::path path) {
  for (auto _ : state) {
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result r = doc->load_file(path.c_str());
    if (!r) Fail(state, r.description());
    benchmark::DoNotOptimize(doc->first_child());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
}

void DecodeESI(benchmark::State& state, fs::path path) {
  for (auto _ : state) {
    auto s = std::make_unique<TESI_File>();
    const Status st = s->DecodeESI(path, path.parent_path());
    if (!st.ok()) Fail(state, st.message());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

// One slave as the dialog's Add makes it: decoded and prepared alone.
void DecodeAndPrepare(benchmark::State& state, fs::path path) {
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    state.ResumeTiming();
    auto s = std::make_unique<TESI_File>();
    const Status st = s->DecodeESI(path, path.parent_path());
    if (!st.ok()) Fail(state, st.message());
    s->DeviceIndex = 0;
    s->PrepareDevice();
    state.PauseTiming();
    held = scope.HeldMB();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["held_MB"] = held;
}

void Load(benchmark::State& state, fs::path dir) {
  double held = 0, peak = 0;
  size_t slaves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    state.ResumeTiming();
    EtherCATMasterLoad load = Load_Configuration(dir);
    state.PauseTiming();
    if (!load.problem.empty() || !load.dropped.empty()) Fail(state, load.problem + " dropped slaves");
    held = scope.HeldMB();
    peak = scope.PeakMB();
    slaves = load.devList.size();
    load.devList.clear();
    state.ResumeTiming();
  }
  state.counters["slaves"] = static_cast<double>(slaves);
  state.counters["held_MB"] = held;
  state.counters["peak_MB"] = peak;
}

// A fresh slave of the decoded drive file prepared alone (deriving its own lists), then a second
// one sharing them, as a load makes it.
void PrepareDrive(benchmark::State& state, fs::path path) {
  TESI_File decoded;
  const Status st = decoded.DecodeESI(path, path.parent_path());
  if (!st.ok()) return Fail(state, st.message());
  double alone = 0, sharing = 0;
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    auto s = std::make_unique<TESI_File>();
    s->UseDecodedFile(decoded.EtherCATInfo, decoded.ESIFileName);
    s->DeviceIndex = 0;
    state.ResumeTiming();
    s->PrepareDevice();
    state.PauseTiming();
    alone = scope.HeldMB();
    objects = s->COE_Objects_List.size();
    const heap::Scope second;
    auto t = std::make_unique<TESI_File>();
    t->UseDecodedFile(decoded.EtherCATInfo, decoded.ESIFileName);
    t->DeviceIndex = 0;
    t->ShareDeviceLists(s->DeviceLists());
    t->PrepareDevice();
    sharing = second.HeldMB();
    t.reset();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["coe_objects"] = static_cast<double>(objects);
  state.counters["slave_MB"] = alone;
  state.counters["sharing_slave_MB"] = sharing;
}

void WriteBytes(benchmark::State& state, fs::path dir) {
  const EtherCATMasterLoad load = Load_Configuration(dir);
  const std::string bytes = EtherCATMasterToXml(load.devList);
  const fs::path file = dir / "same-bytes.xml";
  for (auto _ : state) {
    const Status st = WriteFileAtomic(file, bytes);
    if (!st.ok()) Fail(state, st.message());
  }
  fs::remove(file);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

void Save(benchmark::State& state, fs::path dir) {
  const EtherCATMasterLoad load = Load_Configuration(dir);
  const fs::path file = Set_Files(dir).EtherCAT_Master_File;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    state.ResumeTiming();
    const Status st = Save_Configuration(file, load.devList, false);
    if (!st.ok()) Fail(state, st.message());
    state.PauseTiming();
    peak = scope.PeakMB();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
}

// ---- The goals ----------------------------------------------------------------------------------

// Collects the fastest run of each benchmark, printed as ratios against the goals at the end.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string name = r.run_name.str();
      const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      auto it = best_.find(name);
      if (it == best_.end() || seconds < it->second.seconds) best_[name] = {seconds, r.counters};
    }
  }

  void Goals() const {
    std::printf("\nGoals, from the fastest repetition of each benchmark:\n");
    auto t = [&](const std::string& n) { return Get(n).seconds * 1e3; };
    auto c = [&](const std::string& n, const char* counter) {
      const auto& counters = Get(n).counters;
      const auto it = counters.find(counter);
      return it == counters.end() ? 0.0 : static_cast<double>(it->second);
    };
    const double once = t("EL30xx/DecodeAndPrepare");
    for (const char* kind : {"same", "mixed"}) {
      for (const int n : {1, 10, 100}) {
        const std::string name = std::string("Load/EL30xx/") + kind + "/" + std::to_string(n);
        std::printf("  %-26s %8.1f ms = %5.2f x DecodeESI+PrepareDevice (%.1f ms)%s; peak %.1f MB = %.2f x held %.1f MB%s\n",
                    name.c_str(), t(name), t(name) / once, once, n == 100 ? ", goal <= 2" : "", c(name, "peak_MB"),
                    c(name, "peak_MB") / c(name, "held_MB"), c(name, "held_MB"), n == 100 ? ", goal <= 2" : "");
      }
    }
    std::printf("  %-26s %8.1f ms = %5.2f x bare parse of the drive ESI (%.1f ms), goal <= 3; %.2f MB per slave "
                "(%.3f MB when sharing), goal <= 2 MB; %.0f CoE objects\n",
                "Drive/PrepareDevice", t("Drive/PrepareDevice"), t("Drive/PrepareDevice") / t("Drive/BareParse"),
                t("Drive/BareParse"), c("Drive/PrepareDevice", "slave_MB"), c("Drive/PrepareDevice", "sharing_slave_MB"),
                c("Drive/PrepareDevice", "coe_objects"));
    std::printf("  %-26s %8.1f ms = %5.2f x writing the same %.0f MB (%.1f ms), goal <= 2\n", "Drive20/Save",
                t("Drive20/Save"), t("Drive20/Save") / t("Drive20/WriteBytes"), c("Drive20/WriteBytes", "file_MB"),
                t("Drive20/WriteBytes"));
    const double base = t("Drive20/BareParse") + t("Drive/DecodeESI");
    std::printf("  %-26s %8.1f ms = %5.2f x (bare parse of the file %.1f ms + DecodeESI %.1f ms), goal <= 2; "
                "peak %.0f MB\n",
                "Drive20/Load", t("Drive20/Load"), t("Drive20/Load") / base, t("Drive20/BareParse"),
                t("Drive/DecodeESI"), c("Drive20/Load", "peak_MB"));
  }

 private:
  struct Best {
    double seconds = 0;
    benchmark::UserCounters counters;
  };
  const Best& Get(const std::string& name) const {
    static const Best none;
    const auto it = best_.find(name);
    return it == best_.end() ? none : it->second;
  }
  std::map<std::string, Best> best_;
};

}  // namespace

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(heap::Alloc, heap::Free);
  const fs::path data = fs::path(SWT_BENCH_DATA_DIR) / "ethercat";
  const fs::path el30xx = fs::path(SWT_ESI_SAMPLES_DIR) / "Beckhoff EL30xx.xml";
  fs::create_directories(data);
  const fs::path drive = data / "generated-drive.xml";
  if (!WriteFileAtomic(drive, bench::GenerateDriveEsi()).ok()) return 1;

  std::printf("Writing the configurations into %s ...\n", data.c_str());
  auto reg = [](const std::string& name, auto fn, auto arg) {
    return benchmark::RegisterBenchmark(name.c_str(), fn, arg)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
  };
  reg("EL30xx/DecodeAndPrepare", DecodeAndPrepare, el30xx);
  for (const bool mixed : {false, true}) {
    for (const int n : {1, 10, 100}) {
      const std::string kind = mixed ? "mixed" : "same";
      const Fixture f = MakeConfiguration(data / ("EL30xx-" + kind + "-" + std::to_string(n)), el30xx, n, mixed, 0);
      reg("Load/EL30xx/" + kind + "/" + std::to_string(n), Load, f.dir);
    }
  }
  reg("Drive/BareParse", BareParse, drive);
  reg("Drive/DecodeESI", DecodeESI, drive);
  reg("Drive/PrepareDevice", PrepareDrive, drive);
  const Fixture drives = MakeConfiguration(data / "drive-20", drive, 20, false, 200);
  reg("Drive20/WriteBytes", WriteBytes, drives.dir)->Iterations(3);
  reg("Drive20/Save", Save, drives.dir)->Iterations(3);
  reg("Drive20/BareParse", BareParse, Set_Files(drives.dir).EtherCAT_Master_File)->Iterations(3);
  reg("Drive20/Load", Load, drives.dir)->Iterations(3);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Goals();
  benchmark::Shutdown();
  return 0;
}
