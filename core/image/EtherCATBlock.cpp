/*
 * Lays out and reads back the EtherCAT block of bank 2. It also holds the member-wise equality for
 * the slave records and turns configuration text into type codes, access codes and init data
 * bytes. One table of byte offsets and member pointers per record drives both writing and reading,
 * so each record's layout is fixed in one place. LayOutEtherCATBlock walks the slaves with a
 * cursor, places every piece and writes each address back into the records; DecodeEtherCATBlock
 * follows those addresses, notes every problem as text and counts the block's bytes that nothing
 * reached.
 */
#include "image/EtherCATBlock.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <tuple>
#include <type_traits>
#include <variant>

#include "image/Bank2.h"
#include "image/LittleEndian.h"
#include "text/TextRules.h"
#include "util/Encoding.h"
#include "util/Text.h"

namespace swt {

// std::tie compares the listed members in order, so a member left out of the list is ignored by
// ==; the other operators below work the same way.
bool TEtherCAT_Master_SM_Conf::operator==(const TEtherCAT_Master_SM_Conf& o) const {
  auto tie = [](const TEtherCAT_Master_SM_Conf& s) {
    return std::tie(s.start_address_in, s.start_address_out, s.min_size_in, s.max_size_in, s.min_size_out,
                    s.max_size_out, s.def_size_in, s.def_size_out, s.control_byte_in, s.control_byte_out, s.enable_in,
                    s.enable_out);
  };
  return tie(*this) == tie(o);
}

bool TEtherCAT_Master_Entry::operator==(const TEtherCAT_Master_Entry& o) const {
  auto tie = [](const TEtherCAT_Master_Entry& e) {
    return std::tie(e.index, e.subindex, e.type_, e.bit_length, e.position, e.bit_address);
  };
  return tie(*this) == tie(o);
}

bool TEtherCAT_Master_PD::operator==(const TEtherCAT_Master_PD& o) const {
  auto tie = [](const TEtherCAT_Master_PD& p) {
    return std::tie(p.fixed, p.is_slot, p.mandatory, p.Alignment, p.index, p.n_entry, p.entry, p.entry_Address);
  };
  return tie(*this) == tie(o);
}

bool TEtherCAT_Master_Object::operator==(const TEtherCAT_Master_Object& o) const {
  auto tie = [](const TEtherCAT_Master_Object& b) {
    return std::tie(b.index, b.subindex, b.access, b.bit_size, b.bit_offset, b.position_read, b.position_write,
                    b.bit_address_read, b.bit_address_write, b.options_write, b.time_read, b.time_write);
  };
  return tie(*this) == tie(o);
}

bool TEtherCAT_Master_Init_Command::operator==(const TEtherCAT_Master_Init_Command& o) const {
  auto tie = [](const TEtherCAT_Master_Init_Command& c) {
    return std::tie(c.index, c.subindex, c.data_length, c.data, c.dataAddress);
  };
  return tie(*this) == tie(o);
}

// The settings array is compared element by element before the tie, over the first kCoESettings
// bytes.
bool TEtherCAT_Master_CoE::operator==(const TEtherCAT_Master_CoE& o) const {
  for (size_t i = 0; i < ecat::kCoESettings; ++i)
    if (settings[i] != o.settings[i]) return false;
  auto tie = [](const TEtherCAT_Master_CoE& c) {
    return std::tie(c.EdsFile, c.EdsFileExists, c.EdeFileAddress, c.DS402Channels, c.n_object, c.ObjectList,
                    c.ObjectListAddress, c.n_init_command, c.init_command, c.init_command_address);
  };
  return tie(*this) == tie(o);
}

bool TEtherCAT_Master_Device::operator==(const TEtherCAT_Master_Device& o) const {
  auto tie = [](const TEtherCAT_Master_Device& d) {
    return std::tie(d.vendor_id, d.product_code, d.revision_number, d.node_address, d.pd_conf, d.mailbox_conf,
                    d.n_pd_in, d.n_pd_out, d.ProcessDataIn, d.ProcessDataOut, d.ProcessDataInAdd,
                    d.ProcessDataOutAdd, d.CoE);
  };
  return tie(*this) == tie(o);
}

// ----- Conversions

uint8_t EtherCAT_Type_Code(std::string_view datatype) {
  // Case-insensitive match; the code is the 1-based position in kTypeNames, so the first name
  // gives 1 and any unknown name gives kTypeBit.
  const std::string upper = UpperAscii(datatype);
  for (size_t i = 0; i < std::size(ecat::kTypeNames); ++i)
    if (upper == ecat::kTypeNames[i]) return static_cast<uint8_t>(i + 1);
  return ecat::kTypeBit;
}

uint8_t EtherCAT_Access_Code(std::string_view access) {
  // Only RO and WO (trimmed, any case) are told apart; anything else, empty text included, counts
  // as read-write.
  const std::string t = UpperAscii(Trim(access));
  if (t == "RO") return ecat::kAccessRO;
  if (t == "WO") return ecat::kAccessWO;
  return ecat::kAccessRW;
}

int32_t EtherCAT_Bool_Or_Int(std::string_view text, int32_t fallback) {
  // "TRUE" in any case and with surrounding blanks gives 1; other text goes to IntegerText with
  // the fallback.
  if (UpperAscii(Trim(text)) == "TRUE") return 1;
  return IntegerText(text, fallback);
}

namespace {

// -1 marks a character that is no hexadecimal digit, and the pair holding it then becomes byte 0.
int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

}  // namespace

std::vector<uint8_t> EtherCAT_Init_Data(std::string_view text) {
  // Counted in characters, not bytes: a pair holding a character beyond ASCII is no hexadecimal
  // pair and gives 0, like any other pair that "0x" in front does not make an integer of.
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) chars.push_back(NextCodePoint(text, pos));
  // An odd count gets a leading '0', so "ABC" becomes "0ABC" and gives the bytes 0x0A, 0xBC; empty
  // text gives no bytes.
  if (chars.size() % 2 != 0) chars.insert(chars.begin(), U'0');
  std::vector<uint8_t> bytes;
  bytes.reserve(chars.size() / 2);
  for (size_t i = 0; i < chars.size(); i += 2) {
    const int hi = HexDigit(chars[i]), lo = HexDigit(chars[i + 1]);
    bytes.push_back(hi < 0 || lo < 0 ? 0 : static_cast<uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

// ----- Pieces
//
// Each record's fields are a table of offsets and members; the member's type gives the width
// (u8, u16 or u32). A piece is first cleared, so its reserved bytes are 0, then written field by
// field; reading takes the same table.

namespace {

// One field of a piece: its byte offset from the piece's start and the member it holds; the
// variant alternative fixes the width.
template <class R>
struct Field {
  size_t offset;
  std::variant<uint8_t R::*, uint16_t R::*, uint32_t R::*> member;
};

template <class R, size_t N>
void PutFields(std::string& b, size_t at, const R& r, const Field<R> (&fields)[N]) {
  for (const Field<R>& f : fields) {
    std::visit(
        [&](auto m) {
          using T = std::remove_reference_t<decltype(r.*m)>;
          if constexpr (sizeof(T) == 1) PutU8(b, at + f.offset, r.*m);
          if constexpr (sizeof(T) == 2) PutU16(b, at + f.offset, r.*m);
          if constexpr (sizeof(T) == 4) PutU32(b, at + f.offset, r.*m);
        },
        f.member);
  }
}

template <class R, size_t N>
void GetFields(std::string_view b, size_t at, R& r, const Field<R> (&fields)[N]) {
  for (const Field<R>& f : fields) {
    std::visit(
        [&](auto m) {
          using T = std::remove_reference_t<decltype(r.*m)>;
          if constexpr (sizeof(T) == 1) r.*m = static_cast<T>(GetU8(b, at + f.offset));
          if constexpr (sizeof(T) == 2) r.*m = static_cast<T>(GetU16(b, at + f.offset));
          if constexpr (sizeof(T) == 4) r.*m = static_cast<T>(GetU32(b, at + f.offset));
        },
        f.member);
  }
}

void Clear(std::string& b, size_t at, size_t size) {
  // Zeroing first makes the reserved bytes and gaps between fields read 0.
  for (size_t i = 0; i < size; ++i) PutU8(b, at + i, 0);
}

using Sm = TEtherCAT_Master_SM_Conf;
// The header holds two of these records, one at 16 and one at 52, so the copies start 36 bytes
// apart.
const Field<Sm> kSmFields[] = {
    {0, &Sm::start_address_in}, {4, &Sm::start_address_out}, {8, &Sm::min_size_in},      {12, &Sm::max_size_in},
    {16, &Sm::min_size_out},    {20, &Sm::max_size_out},     {24, &Sm::def_size_in},     {28, &Sm::def_size_out},
    {32, &Sm::control_byte_in}, {33, &Sm::control_byte_out}, {34, &Sm::enable_in},       {35, &Sm::enable_out}};

// Slave header: the device's own fields, its two sync manager records, the CoE settings (nine
// bytes, then three bytes 0) and the CoE counts and addresses.
using Dev = TEtherCAT_Master_Device;
// Offsets 16 to 87 are left to the two sync manager records (52 + 36 = 88), which is why n_pd_in
// sits at 88.
const Field<Dev> kHeaderFields[] = {
    {0, &Dev::vendor_id}, {4, &Dev::product_code},      {8, &Dev::revision_number},   {12, &Dev::node_address},
    {88, &Dev::n_pd_in},  {92, &Dev::n_pd_out},         {96, &Dev::ProcessDataInAdd}, {100, &Dev::ProcessDataOutAdd}};
constexpr size_t kHeaderPdConf = 16;
constexpr size_t kHeaderMailboxConf = 52;
// Must equal ProcessDataInAdd's offset in kHeaderFields; the decoder reads this one address before
// any header is parsed.
constexpr size_t kHeaderProcessDataInAdd = 96;
// The settings start at 104; the CoE fields below follow at 116.
constexpr size_t kHeaderSettings = 104;
using CoE = TEtherCAT_Master_CoE;
// These offsets are from the header's start, not from the CoE record, so PutHeader and GetHeader
// pass the header's base.
const Field<CoE> kHeaderCoEFields[] = {{116, &CoE::EdeFileAddress}, {120, &CoE::DS402Channels},
                                       {124, &CoE::n_object},       {128, &CoE::ObjectListAddress},
                                       {132, &CoE::n_init_command}, {136, &CoE::init_command_address}};

// Bytes 4 and 5 are 0.
using Pd = TEtherCAT_Master_PD;
const Field<Pd> kPdFields[] = {{0, &Pd::fixed}, {1, &Pd::is_slot}, {2, &Pd::mandatory},    {3, &Pd::Alignment},
                               {6, &Pd::index}, {8, &Pd::n_entry}, {12, &Pd::entry_Address}};

// Bytes 9 to 11 are 0.
using Entry = TEtherCAT_Master_Entry;
const Field<Entry> kEntryFields[] = {{0, &Entry::index},      {2, &Entry::subindex}, {3, &Entry::type_},
                                     {4, &Entry::bit_length}, {6, &Entry::position}, {8, &Entry::bit_address}};

// Byte 19 (spare) is 0.
using Object = TEtherCAT_Master_Object;
const Field<Object> kObjectFields[] = {
    {0, &Object::index},          {2, &Object::subindex},           {3, &Object::access},
    {4, &Object::bit_size},       {8, &Object::bit_offset},         {12, &Object::position_read},
    {14, &Object::position_write}, {16, &Object::bit_address_read}, {17, &Object::bit_address_write},
    {18, &Object::options_write}, {20, &Object::time_read},         {24, &Object::time_write}};

// Byte 3 (spare) is 0.
using Init = TEtherCAT_Master_Init_Command;
const Field<Init> kInitCommandFields[] = {
    {0, &Init::index}, {2, &Init::subindex}, {4, &Init::data_length}, {8, &Init::dataAddress}};

// Clears the whole header, then writes its own fields, both sync manager records, the settings
// byte by byte and the CoE counts and addresses; EdsFileExists is not stored.
void PutHeader(std::string& b, size_t at, const Dev& d) {
  Clear(b, at, ecat::kHeaderSize);
  PutFields(b, at, d, kHeaderFields);
  PutFields(b, at + kHeaderPdConf, d.pd_conf, kSmFields);
  PutFields(b, at + kHeaderMailboxConf, d.mailbox_conf, kSmFields);
  for (size_t i = 0; i < ecat::kCoESettings; ++i) PutU8(b, at + kHeaderSettings + i, d.CoE.settings[i]);
  PutFields(b, at, d.CoE, kHeaderCoEFields);
}

// The header's own fields; the lists and the EDS name are read through its addresses.
Dev GetHeader(std::string_view b, size_t at) {
  Dev d;
  GetFields(b, at, d, kHeaderFields);
  GetFields(b, at + kHeaderPdConf, d.pd_conf, kSmFields);
  GetFields(b, at + kHeaderMailboxConf, d.mailbox_conf, kSmFields);
  for (size_t i = 0; i < ecat::kCoESettings; ++i)
    d.CoE.settings[i] = static_cast<uint8_t>(GetU8(b, at + kHeaderSettings + i));
  GetFields(b, at, d.CoE, kHeaderCoEFields);
  // EdsFileExists is not in the header; a nonzero name address stands for it.
  d.CoE.EdsFileExists = d.CoE.EdeFileAddress != 0;
  return d;
}

template <class R, size_t N>
auto Putter(const Field<R> (&fields)[N], size_t size) {
  // The table is captured by reference and must outlive the lambda; the tables here are
  // namespace-scope arrays.
  return [&fields, size](std::string& b, size_t at, const R& r) {
    Clear(b, at, size);
    PutFields(b, at, r, fields);
  };
}

template <class R, size_t N>
R GetPiece(std::string_view b, size_t at, const Field<R> (&fields)[N]) {
  // Members not in the table keep their default-constructed values.
  R r;
  GetFields(b, at, r, fields);
  return r;
}

const auto PutPd = Putter(kPdFields, ecat::kPdSize);
const auto PutEntry = Putter(kEntryFields, ecat::kEntrySize);
const auto PutObject = Putter(kObjectFields, ecat::kObjectSize);
const auto PutInitCommand = Putter(kInitCommandFields, ecat::kInitCommandSize);

// The cursor of the one walk: hands out consecutive places and writes only when it has a buffer.
class BlockCursor {
 public:
  // With a null buffer the cursor only advances, so a walk still computes every count, address and
  // the end offset without writing.
  BlockCursor(size_t offset, std::string* out) : at_(offset), out_(out) {}

  // Reserves `size` bytes at the cursor; returns their bank 2 offset.
  size_t Take(size_t size) {
    // Example: with the cursor at 100, Take(36) returns 100 and leaves it at 136; Take(0) returns
    // the cursor unchanged.
    const size_t place = at_;
    at_ += size;
    return place;
  }
  size_t Offset() const { return at_; }
  // Device addresses are 32 bits; a block that does not fit into bank 2 is refused before any
  // address of it is written, so the cut here never reaches a bank.
  static uint32_t Address(size_t offset) { return static_cast<uint32_t>(bank2::kDeviceBase + offset); }

  template <class Put, class Piece>
  void Write(Put put, size_t place, const Piece& piece) {
    if (out_) put(*out_, place, piece);
  }
  // Raw bytes go out one at a time through PutU8, for the EDS name and init data.
  void WriteBytes(size_t place, const std::string_view bytes) {
    if (!out_) return;
    for (size_t i = 0; i < bytes.size(); ++i) PutU8(*out_, place + i, static_cast<uint8_t>(bytes[i]));
  }

 private:
  size_t at_;
  std::string* out_;
};

// The whole PDO list is reserved first, then each PDO's entry list right after it in order; counts
// and addresses are written back into the caller's records even with no buffer.
void LayOutPdos(BlockCursor& cur, std::vector<TEtherCAT_Master_PD>& pdos, uint32_t& count, uint32_t& listAddress) {
  count = static_cast<uint32_t>(pdos.size());
  size_t pdoPlace = cur.Take(ecat::kPdSize * pdos.size());
  listAddress = BlockCursor::Address(pdoPlace);
  for (TEtherCAT_Master_PD& p : pdos) {
    p.n_entry = static_cast<uint32_t>(p.entry.size());
    // A PDO with no entries takes 0 bytes, so its entry_Address is the running cursor, which may
    // equal the next piece's start.
    const size_t entryPlace = cur.Take(ecat::kEntrySize * p.entry.size());
    p.entry_Address = BlockCursor::Address(entryPlace);
    for (size_t i = 0; i < p.entry.size(); ++i) cur.Write(PutEntry, entryPlace + i * ecat::kEntrySize, p.entry[i]);
    // Each PDO is written only after its entry_Address is set.
    cur.Write(PutPd, pdoPlace, p);
    pdoPlace += ecat::kPdSize;
  }
}

void LayOutCoE(BlockCursor& cur, TEtherCAT_Master_CoE& c) {
  // EdsFileExists decides whether the slave has CoE pieces; without it any object or init command
  // lists are not laid out.
  if (!c.EdsFileExists) {
    // A slave without CoE: nothing in the block, every address and count 0.
    c.EdeFileAddress = c.ObjectListAddress = c.init_command_address = 0;
    c.n_object = c.n_init_command = 0;
    return;
  }
  // One byte more than the name for the closing 0 written right after it.
  const size_t namePlace = cur.Take(c.EdsFile.size() + 1);
  c.EdeFileAddress = BlockCursor::Address(namePlace);
  cur.WriteBytes(namePlace, c.EdsFile);
  cur.WriteBytes(namePlace + c.EdsFile.size(), std::string_view("\0", 1));

  c.n_object = static_cast<uint32_t>(c.ObjectList.size());
  const size_t objectPlace = cur.Take(ecat::kObjectSize * c.ObjectList.size());
  c.ObjectListAddress = BlockCursor::Address(objectPlace);
  for (size_t i = 0; i < c.ObjectList.size(); ++i)
    cur.Write(PutObject, objectPlace + i * ecat::kObjectSize, c.ObjectList[i]);

  c.n_init_command = static_cast<uint32_t>(c.init_command.size());
  // The command list is reserved whole before any command's data, so all data follows the list.
  size_t commandPlace = cur.Take(ecat::kInitCommandSize * c.init_command.size());
  c.init_command_address = BlockCursor::Address(commandPlace);
  for (TEtherCAT_Master_Init_Command& ic : c.init_command) {
    ic.data_length = static_cast<uint32_t>(ic.data.size());
    // An empty data list still gets the running address, and nothing is written for it.
    const size_t dataPlace = cur.Take(ic.data.size());
    ic.dataAddress = BlockCursor::Address(dataPlace);
    cur.WriteBytes(dataPlace, std::string_view(reinterpret_cast<const char*>(ic.data.data()), ic.data.size()));
    // Written after dataAddress and data_length are set, so the record carries them.
    cur.Write(PutInitCommand, commandPlace, ic);
    commandPlace += ecat::kInitCommandSize;
  }
}

}  // namespace

// Reserves all headers first, then per slave its input PDOs, output PDOs and CoE pieces; returns
// the offset just past the block. Because the first slave's input list is taken right after the
// headers, its ProcessDataInAdd tells the decoder the slave count.
size_t LayOutEtherCATBlock(std::vector<TEtherCAT_Master_Device>& slaves, size_t offset, std::string* bank2) {
  BlockCursor cur(offset, bank2);
  const size_t headers = cur.Take(ecat::kHeaderSize * slaves.size());
  for (size_t k = 0; k < slaves.size(); ++k) {
    TEtherCAT_Master_Device& d = slaves[k];
    LayOutPdos(cur, d.ProcessDataIn, d.n_pd_in, d.ProcessDataInAdd);
    LayOutPdos(cur, d.ProcessDataOut, d.n_pd_out, d.ProcessDataOutAdd);
    LayOutCoE(cur, d.CoE);
    // The header last: by now every address it holds is known.
    cur.Write(PutHeader, headers + k * ecat::kHeaderSize, d);
  }
  return cur.Offset();
}

// ----- Decoding

namespace {

std::string Hex32(uint32_t v) {
  char buf[16];
  // Eight uppercase digits after "0x", e.g. 0x0000ABCD.
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
  return buf;
}

// Reads pieces through their addresses. A piece is read only when it lies inside the block and
// overlaps no piece read before, so a damaged or hostile bank costs no more than its own size,
// however many addresses point at the same bytes.
class BlockReader {
 public:
  // end_ is the bank's size, so the block runs from offset to the end of bank 2.
  BlockReader(std::string_view bank2, size_t offset, EtherCATBlockDecode& out)
      : bank2_(bank2), start_(offset), end_(bank2.size()), out_(out) {}

  // The bank 2 offset of a piece of `count` x `size` bytes at device address `address`, when it
  // can be read; otherwise the problem is noted. A list of no elements may have the address 0 (a
  // slave without CoE) or point anywhere up to the end of the block.
  std::optional<size_t> Piece(uint32_t address, uint64_t count, size_t size, const std::string& what) {
    // An empty list at address 0 is skipped without a problem, and the caller reads nothing for
    // it.
    if (count == 0 && address == 0) return std::nullopt;
    // Sums are kept in 64 bits so the base plus an offset cannot wrap.
    const uint64_t lowest = bank2::kDeviceBase + start_, end = bank2::kDeviceBase + end_;
    // An address equal to end is allowed, for an empty list right at the end of the block.
    if (address < lowest || address > end) {
      out_.problems.push_back(what + " " + Hex32(address) + " points outside the block (" + Hex32(uint32_t(lowest)) +
                              " to " + Hex32(uint32_t(end - 1)) + ").");
      return std::nullopt;
    }
    // Example: with end 0x1000 past address, a list of 2 x 12 bytes at end - 16 needs 24 > 16
    // bytes and is refused; count is at most 32 bits, so the product cannot overflow.
    if (count * size > end - address) {
      out_.problems.push_back(what + " " + Hex32(address) + ": its " + std::to_string(count * size) +
                              " bytes do not fit into the block, which ends at " + Hex32(uint32_t(end - 1)) + ".");
      return std::nullopt;
    }
    const size_t at = address - bank2::kDeviceBase;
    // Claiming means a piece reached through several addresses is read once; the later addresses
    // become problems.
    if (!Claim(at, static_cast<size_t>(count * size))) {
      out_.problems.push_back(what + " " + Hex32(address) + ": its " + std::to_string(count * size) +
                              " bytes overlap another piece; they are not read.");
      return std::nullopt;
    }
    return at;
  }

  // Marks bytes as read; false when one of them already is.
  bool Claim(size_t at, size_t size) {
    // lower_bound finds the first piece starting at or after at, which must start past the new
    // range, and its predecessor must end by at. Example: with 100 to 136 held, Claim(120, 8)
    // fails and Claim(136, 4) succeeds. A size of 0 always succeeds and records nothing.
    if (size == 0) return true;
    const auto next = pieces_.lower_bound(at);
    if (next != pieces_.end() && next->first < at + size) return false;
    if (next != pieces_.begin() && std::prev(next)->second > at) return false;
    pieces_.emplace(at, at + size);
    return true;
  }

  // The EDS name: the bytes from its address up to its closing 0.
  void EdsName(TEtherCAT_Master_CoE& c, const std::string& slave) {
    if (!c.EdsFileExists) return;
    const std::string what = slave + " EdeFileAddress";
    // With count 0, Piece only checks the address lies in the block; the name's real length is
    // claimed below, its closing 0 included.
    const auto at = Piece(c.EdeFileAddress, 0, 0, what);
    if (!at) return;
    // An address at the very end gives npos here and is noted as a name with no closing 0.
    const size_t zero = bank2_.find('\0', *at);
    if (zero == std::string_view::npos) {
      out_.problems.push_back(what + " " + Hex32(c.EdeFileAddress) + ": the name has no closing 0 inside the block.");
      return;
    }
    if (!Claim(*at, zero - *at + 1)) {
      out_.problems.push_back(what + " " + Hex32(c.EdeFileAddress) + ": the name overlaps another piece.");
      return;
    }
    c.EdsFile = std::string(bank2_.substr(*at, zero - *at));
  }

  void Finish() {
    // Walks the disjoint pieces by start and adds each gap from the block's start to its end.
    // Example: block 100 to 200 with pieces 100 to 150 and 160 to 200 gives unreached 10 and
    // firstUnreached 150.
    size_t from = start_;
    for (const auto& [first, last] : pieces_) {
      if (first > from && out_.unreached == 0) out_.firstUnreached = from;
      out_.unreached += first - from;
      from = last;
    }
    if (end_ > from && out_.unreached == 0) out_.firstUnreached = from;
    out_.unreached += end_ - from;
  }

  std::string_view Bytes() const { return bank2_; }

 private:
  std::string_view bank2_;
  size_t start_, end_;
  std::map<size_t, size_t> pieces_;  // the bytes read so far: first to last (exclusive), disjoint
  EtherCATBlockDecode& out_;
};

void ReadPdos(BlockReader& r, uint32_t count, uint32_t address, std::vector<TEtherCAT_Master_PD>& pdos,
              const std::string& what) {
  // When the list cannot be read, pdos stays empty; when one PDO's entries cannot, that PDO is
  // kept with its n_entry and no entries.
  const auto at = r.Piece(address, count, ecat::kPdSize, what + " PDO list");
  if (!at) return;
  // Reserved only after Piece proved the list fits the block, so a huge count from a damaged
  // header costs no more than the block.
  pdos.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TEtherCAT_Master_PD p = GetPiece(r.Bytes(), *at + i * ecat::kPdSize, kPdFields);
    const auto entries =
        r.Piece(p.entry_Address, p.n_entry, ecat::kEntrySize, what + " PDO " + std::to_string(i) + " entry_Address");
    if (entries) {
      p.entry.reserve(p.n_entry);
      for (size_t j = 0; j < p.n_entry; ++j)
        p.entry.push_back(GetPiece(r.Bytes(), *entries + j * ecat::kEntrySize, kEntryFields));
    }
    pdos.push_back(std::move(p));
  }
}

// Same order as the layout: name, objects, then each init command with its data; a command whose
// data cannot be read keeps data_length and gets no data.
void ReadCoE(BlockReader& r, TEtherCAT_Master_CoE& c, const std::string& slave) {
  r.EdsName(c, slave);
  if (const auto at = r.Piece(c.ObjectListAddress, c.n_object, ecat::kObjectSize, slave + " ObjectListAddress")) {
    c.ObjectList.reserve(c.n_object);
    for (size_t i = 0; i < c.n_object; ++i)
      c.ObjectList.push_back(GetPiece(r.Bytes(), *at + i * ecat::kObjectSize, kObjectFields));
  }
  const auto at =
      r.Piece(c.init_command_address, c.n_init_command, ecat::kInitCommandSize, slave + " init_command_address");
  if (!at) return;
  c.init_command.reserve(c.n_init_command);
  for (size_t i = 0; i < c.n_init_command; ++i) {
    TEtherCAT_Master_Init_Command ic = GetPiece(r.Bytes(), *at + i * ecat::kInitCommandSize, kInitCommandFields);
    const auto data =
        r.Piece(ic.dataAddress, ic.data_length, 1, slave + " init command " + std::to_string(i) + " dataAddress");
    if (data) {
      // Piece has checked that data_length bytes fit, so substr gets them all.
      const std::string_view bytes = r.Bytes().substr(*data, ic.data_length);
      ic.data.assign(bytes.begin(), bytes.end());
    }
    c.init_command.push_back(std::move(ic));
  }
}

}  // namespace

EtherCATBlockDecode DecodeEtherCATBlock(std::string_view bank2, size_t offset, std::optional<uint32_t> slaveCount) {
  EtherCATBlockDecode out;
  if (offset > bank2.size()) {
    out.problems.push_back("The bank ends before the EtherCAT block begins.");
    return out;
  }
  // offset equal to the size gives an empty block, which is no problem.
  const size_t blockSize = bank2.size() - offset;
  const uint32_t blockAddress = static_cast<uint32_t>(bank2::kDeviceBase + offset);

  // The first header's input PDO list lies just past the headers.
  std::optional<uint64_t> fromFirstHeader;
  // Example: ProcessDataInAdd at blockAddress + 3 x kHeaderSize gives 3 slaves; blockAddress
  // itself gives 0; a remainder or a lower address gives no count.
  if (blockSize >= ecat::kHeaderSize) {
    const uint32_t first = GetU32(bank2, offset + kHeaderProcessDataInAdd);
    if (first >= blockAddress && (first - blockAddress) % ecat::kHeaderSize == 0)
      fromFirstHeader = (first - blockAddress) / ecat::kHeaderSize;
  }
  // With an empty block and no count from bank 1, n stays 0 and nothing is noted.
  uint64_t n = 0;
  if (slaveCount) {
    n = *slaveCount;
    out.slaveCountSource = "ethercat_slave_count of bank 1";
    // An unknown count from the first header is unequal to any n, so it is noted too; a count of 0
    // is never checked.
    if (n > 0 && fromFirstHeader != n) {
      out.problems.push_back("Bank 1 counts " + std::to_string(n) + " slaves, but the first header's " +
                             "ProcessDataInAdd does not point just past " + std::to_string(n) + " headers.");
    }
  } else if (blockSize == 0) {
  } else if (fromFirstHeader) {
    n = *fromFirstHeader;
    out.slaveCountSource = "the first header's ProcessDataInAdd";
  } else {
    out.problems.push_back("The number of slaves cannot be told: the first header's ProcessDataInAdd does not point "
                           "just past a whole number of headers.");
  }
  if (n * ecat::kHeaderSize > blockSize) {
    out.problems.push_back(std::to_string(n) + " headers of " + std::to_string(ecat::kHeaderSize) +
                           " bytes do not fit into the block of " + std::to_string(blockSize) + " bytes.");
    // n is cut to the whole headers that fit, so every GetHeader below reads inside the bank.
    n = blockSize / ecat::kHeaderSize;
  }

  BlockReader r(bank2, offset, out);
  // The headers are claimed first, so any address pointing into them counts as an overlap.
  r.Claim(offset, static_cast<size_t>(n) * ecat::kHeaderSize);
  for (size_t k = 0; k < n; ++k) {
    TEtherCAT_Master_Device d = GetHeader(bank2, offset + k * ecat::kHeaderSize);
    const std::string slave = "Slave " + std::to_string(k);
    ReadPdos(r, d.n_pd_in, d.ProcessDataInAdd, d.ProcessDataIn, slave + " input");
    ReadPdos(r, d.n_pd_out, d.ProcessDataOutAdd, d.ProcessDataOut, slave + " output");
    ReadCoE(r, d.CoE, slave);
    out.slaves.push_back(std::move(d));
  }
  // Must come after all reading, as it counts the bytes no piece claimed.
  r.Finish();
  return out;
}

}  // namespace swt
