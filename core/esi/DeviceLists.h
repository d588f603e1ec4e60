#pragma once
// What a configured slave derives from its device's dictionary alone: the ESI side of its CoE
// objects and its PDO candidates. Every slave of one device of one decoded file derives the same
// lists, so they are built once and shared (read-only) by those slaves; what the user sets on a
// CoE object or adds to a PDO is kept by each slave (esi/EsiFile.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "esi/EsiModel.h"

namespace swt {

// Bounds on what one slave derives from its ESI. Real devices stay far below them (a drive with
// two 16,384-element trace buffers gives 36,000 CoE objects; slot instances number a few
// hundred); they keep a hostile file from exhausting memory or time through self-referencing
// types, huge array sizes or instance counts.
constexpr int kMaxTypeExpansionDepth = 16;
constexpr size_t kMaxDerivedRecords = 65536;
constexpr size_t kMaxExpansionSteps = 1u << 18;

// The ESI texts of one CoE object, as TCOE_Object holds them. The views point into the decoded
// model, or, for the sub-index and bit offset of an array element, into a TCoEScratch.
struct TCoEObjectView {
  std::string_view Index_;
  std::string_view SubIndex;
  std::string_view Name;
  std::string_view Type_;
  std::string_view BitLength;
  std::string_view BitOffset;
  std::string_view Access;
};

// Room for the two numbers an array element's view is made of.
struct TCoEScratch {
  char subIndex[24];
  char bitOffset[24];
};

// The CoE objects of one device as its dictionary gives them (Prepare_COE_Objects), packed. An
// object, a sub-item or an enumeration is a run of one object whose texts point into the decoded
// model; the elements of an array are one run whose sub-index and bit offset count up. The
// 36,000 objects of a drive with two 16,384-element arrays are a few hundred runs, not 36,000
// records of fourteen strings. Positions are those of COE_Objects_List.
class TCoEObjectTable {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The texts of object `i` (< size()).
  TCoEObjectView Describe(size_t i, TCoEScratch& scratch) const;

  // Building (before the table is shared). The texts must outlive the table: model texts, whose
  // model the owner keeps alive, or texts given to Keep.
  void AppendOne(const std::string& Index_, const std::string& SubIndex, const std::string& Name,
                 const std::string& Type_, const std::string& BitLength, const std::string& BitOffset,
                 const std::string& Access);
  void AppendArray(const std::string& Index_, const std::string& Name, const std::string& Type_,
                   const std::string& BitLength, const std::string& Access, int64_t firstSubIndex,
                   int64_t firstBitOffset, int64_t bitStep, size_t count);
  // A text of the table's own (for texts that are not the model's); stable for the table's life
  // and for the life of its copies.
  const std::string& Keep(std::string text);

 private:
  struct Run {
    size_t first;  // position of the run's first object
    size_t count;
    const std::string* Index_;
    const std::string* Name;
    const std::string* Type_;
    const std::string* BitLength;
    const std::string* Access;
    // One object: its texts. An array run has none: sub-index and offset count from the numbers.
    const std::string* SubIndex;
    const std::string* BitOffset;
    int64_t firstSubIndex;
    int64_t firstBitOffset;
    int64_t bitStep;
  };
  std::vector<Run> runs_;
  size_t size_ = 0;
  std::vector<std::shared_ptr<const std::string>> kept_;
};

struct TDeviceLists {
  // The decoded file the lists point into; kept alive by them.
  std::shared_ptr<const TEtherCATInfo> info;
  int deviceIndex = -1;
  TCoEObjectTable coe;
  std::vector<TPDOMapVar> candidatesIn;   // List_In_Elemnts_PDO: candidates for TxPDOs
  std::vector<TPDOMapVar> candidatesOut;  // List_Out_Elemnts_PDO: candidates for RxPDOs
};

// The lists of device `deviceIndex` of `info`: empty when the device does not exist or has no
// profile; otherwise from the first profile's dictionary, within the bounds above.
std::shared_ptr<const TDeviceLists> BuildDeviceLists(std::shared_ptr<const TEtherCATInfo> info, int deviceIndex);

// The expansion of one data type into CoE objects (Prepare_COE_Objects_DataType) and of one
// object into PDO candidates (SalvaListePDOMapping), appended to `lists`. The texts given are
// kept by the lists. A type or object whose names the dictionary does not define adds nothing.
void ExpandCoEObjects(TDeviceLists& lists, const TDictionary& dictionary, const TDicDataType& type,
                      const std::string& Index_, const std::string& SubIndex, const std::string& Name,
                      const std::string& BitSize, const std::string& BitOffset, const std::string& Access);
void ExpandCandidates(TDeviceLists& lists, const TDictionary& dictionary, const std::string& Name,
                      const std::string& Index, const std::string& SubInd, const std::string& DataType,
                      const std::string& BitSize, const std::string& FlagPDO);

}  // namespace swt
