// ESI decoding and slave preparation against a bare pugixml parse of the same file.
//
// The large file is generated into the build folder on the first run (300 devices of 500
// objects). The goal: DecodeESI costs at most 1.5 times the bare parse; PrepareDevice grows
// linearly with the size of the dictionary.
//
// Each parse and decode runs cold (as a program decoding a file once: fresh memory, page faults
// included) and warm (memory reused: the work on the CPU alone). Neither times the release of what
// it made (the document, the model). BareParse uses pugixml's default options, BareParseEsiOptions
// the decoder's. Run with --benchmark_repetitions=3 and read the
// "_min" lines on a busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "EsiGenerator.h"
#include "esi/EsiDecode.h"
#include "esi/EsiFile.h"

namespace fs = std::filesystem;

namespace {

// The machine is shared: the fastest of the repetitions is the least disturbed one.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Cold: every iteration starts from memory handed back to the system, as the program decodes a
// file (once, in a process that has not held such amounts before): page faults included.
// Warm: freed memory stays in the process, so an iteration measures the work on the CPU alone.
enum class Memory { Cold, Warm };

class MemoryMode {
 public:
  explicit MemoryMode(Memory m) : warm_(m == Memory::Warm) {
#ifdef __GLIBC__
    // Fixed thresholds: glibc otherwise adapts them to what ran before, and the results with them.
    mallopt(M_MMAP_THRESHOLD, warm_ ? 512 << 20 : kDefaultThreshold);
    mallopt(M_TRIM_THRESHOLD, warm_ ? 1 << 30 : kDefaultThreshold);
    malloc_trim(0);
#endif
  }
  ~MemoryMode() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    malloc_trim(0);
#endif
  }
  // Runs with the timing paused, after what the iteration freed.
  void AfterIteration() const {
#ifdef __GLIBC__
    if (!warm_) malloc_trim(0);
#endif
  }

 private:
  static constexpr int kDefaultThreshold = 128 * 1024;
  bool warm_;
};

// pugixml's own file loading and parse; `options` are its defaults or the decoder's.
std::unique_ptr<pugi::xml_document> ParseOnce(benchmark::State& state, const fs::path& path, unsigned options) {
  auto doc = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result r = doc->load_file(path.c_str(), options);
  if (!r) state.SkipWithError(r.description());
  benchmark::DoNotOptimize(doc->first_child());
  return doc;
}

std::unique_ptr<swt::TESI_File> DecodeOnce(benchmark::State& state, const fs::path& path) {
  auto slave = std::make_unique<swt::TESI_File>();
  const swt::Status st = slave->DecodeESI(path, path.parent_path());
  if (!st.ok()) state.SkipWithError(st.message().c_str());
  benchmark::DoNotOptimize(slave->EtherCATInfo.get());
  return slave;
}

// Both sides time the making of their product (the document, the model) and not its release: a
// program keeps what it read. Work freed inside (the decoder's own document) is timed.
// Warm runs start with one untimed round, so that their first timed round finds the memory of a
// previous one as well: the benchmark library calls a benchmark several times, and each call
// starts from the trimmed heap.
template <class Once>
void Rounds(benchmark::State& state, Memory memory, const fs::path& path, Once once) {
  const MemoryMode mode(memory);
  if (memory == Memory::Warm) once();
  for (auto _ : state) {
    auto product = once();
    state.PauseTiming();
    product.reset();
    mode.AfterIteration();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

void BareParse(benchmark::State& state, Memory memory, const fs::path& path, unsigned options) {
  Rounds(state, memory, path, [&] { return ParseOnce(state, path, options); });
}

void DecodeEsi(benchmark::State& state, Memory memory, const fs::path& path) {
  Rounds(state, memory, path, [&] { return DecodeOnce(state, path); });
}

// The device with the largest dictionary.
int BiggestDevice(const swt::TESI_File& slave) {
  int best = 0;
  size_t most = 0;
  const auto& devices = slave.EtherCATInfo->Descriptions->Devices;
  for (size_t i = 0; i < devices.size(); ++i) {
    size_t n = 0;
    for (const auto& p : devices[i]->Profile_List) n += p.Dictionary.Objects_List.size();
    if (n > most) {
      most = n;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void Prepare(benchmark::State& state, swt::TESI_File& slave) {
  slave.DeviceIndex = BiggestDevice(slave);
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    slave.ClearPrepared();
    state.ResumeTiming();
  }
  state.counters["coe_objects"] = static_cast<double>(objects);
  state.counters["candidates"] =
      static_cast<double>(slave.List_In_Elemnts_PDO().size() + slave.List_Out_Elemnts_PDO().size());
}

void PrepareFile(benchmark::State& state, const fs::path& path) {
  swt::TESI_File slave;
  const swt::Status st = slave.DecodeESI(path, path.parent_path());
  if (!st.ok()) {
    state.SkipWithError(st.message().c_str());
    return;
  }
  Prepare(state, slave);
}

// PrepareDevice over dictionaries of growing size: the time must grow linearly.
void PrepareBySize(benchmark::State& state) {
  swt::TESI_File slave;
  const swt::Status st = slave.DecodeESIBytes(swt::bench::GenerateEsi(1, static_cast<int>(state.range(0))), "gen.xml", {});
  if (!st.ok()) {
    state.SkipWithError(st.message().c_str());
    return;
  }
  Prepare(state, slave);
  state.SetComplexityN(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path large = swt::bench::LargeEsiFile(SWT_BENCH_DATA_DIR);
  const fs::path sample = fs::path(SWT_ESI_SAMPLES_DIR) / "Beckhoff EL30xx.xml";
  std::printf("Generated ESI file: %s (%ju bytes)\n", large.c_str(), static_cast<uintmax_t>(fs::file_size(large)));

  for (const auto& [name, path] : {std::pair<const char*, fs::path>{"generated", large}, {"EL30xx", sample}}) {
    for (const auto& [memoryName, memory] : {std::pair<const char*, Memory>{"cold", Memory::Cold}, {"warm", Memory::Warm}}) {
      const std::string n = std::string(memoryName) + "/" + name;
      benchmark::RegisterBenchmark(("BareParse/" + n).c_str(), BareParse, memory, path, pugi::parse_default)
          ->Unit(benchmark::kMillisecond)
          ->ComputeStatistics("min", Min);
      benchmark::RegisterBenchmark(("BareParseEsiOptions/" + n).c_str(), BareParse, memory, path,
                                   swt::kEsiParseOptions)
          ->Unit(benchmark::kMillisecond)
          ->ComputeStatistics("min", Min);
      benchmark::RegisterBenchmark(("DecodeESI/" + n).c_str(), DecodeEsi, memory, path)
          ->Unit(benchmark::kMillisecond)
          ->ComputeStatistics("min", Min);
    }
  }
  benchmark::RegisterBenchmark("PrepareDevice/generated", PrepareFile, large)
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", Min);
  benchmark::RegisterBenchmark("PrepareDevice/EL30xx", PrepareFile, sample)
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", Min);
  // Up to 16000 objects: the derived lists stay below their bound (kMaxDerivedRecords).
  benchmark::RegisterBenchmark("PrepareDevice/objects", PrepareBySize)
      ->RangeMultiplier(2)
      ->Range(500, 16000)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
