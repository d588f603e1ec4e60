/*
 * Builds ESI XML text by appending formatted fragments to one string. GenerateEsi writes a vendor
 * header, then for each device its sync managers, eight RxPDOs and eight TxPDOs, four init
 * commands and a dictionary of base, array and record types followed by `objects` objects.
 * GenerateDriveEsi and GenerateBigDriveEsi share Drive, which writes a single servo drive whose
 * PDO section comes from a function the caller passes. The helpers only append, so their call
 * order fixes the order of elements in the document. LargeEsiFile writes the 300-device document
 * to disk and rewrites it only when the file's size differs.
 */
#include "EsiGenerator.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "util/Files.h"

namespace swt::bench {

namespace {

// printf-style append.
template <class... Args>
void Put(std::string& out, const char* format, Args... args) {
  // Formats into a 512-byte stack buffer and appends the n characters snprintf reports; n is the
  // full formatted length, so a fragment must fit in 511 characters for the append to match what
  // was written to the buffer.
  char buf[512];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  out.append(buf, static_cast<size_t>(n));
}

// A type name with its size in bits.
struct BaseType {
  const char* name;
  int bits;
};
// Order matters: Objects picks kBaseTypes[3 + o % 8], which ranges over USINT through ULINT and
// never reaches BOOL, BIT2, BYTE or STRING(8).
constexpr BaseType kBaseTypes[] = {{"BOOL", 1},  {"BIT2", 2},   {"BYTE", 8},  {"USINT", 8}, {"SINT", 8},
                                   {"UINT", 16}, {"INT", 16},   {"UDINT", 32}, {"DINT", 32}, {"REAL", 32},
                                   {"ULINT", 64}, {"STRING(8)", 64}};
// Objects derives record and array type names with the same formulas as DataTypes (DT6000, DT6010
// … DT60F0; DTARR00–DTARR09 and DTA00–DTA09), so these counts must agree in both places.
constexpr int kRecordTypes = 16;
constexpr int kArrayTypes = 10;

void DataTypes(std::string& out) {
  out += "\t\t\t\t\t\t<DataTypes>\n";
  for (const BaseType& b : kBaseTypes) {
    Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>%s</Name>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n"
             "\t\t\t\t\t\t\t</DataType>\n", b.name, b.bits);
  }
  for (int a = 0; a < kArrayTypes; ++a) {
    // Array type a holds n = a + 2 UINTs. DTARRa is the bare array of 16n bits, and DTAa wraps it
    // with an 8-bit SubIndex 000 at offset 0 and the array at bit 16, giving 16 + 16n bits. For a
    // = 3 that is 5 elements, 80 and 96 bits.
    const int n = 2 + a;
    Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>DTARR%02d</Name>\n\t\t\t\t\t\t\t\t<BaseType>UINT</BaseType>\n"
             "\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n\t\t\t\t\t\t\t\t<ArrayInfo>\n\t\t\t\t\t\t\t\t\t<LBound>1</LBound>\n"
             "\t\t\t\t\t\t\t\t\t<Elements>%d</Elements>\n\t\t\t\t\t\t\t\t</ArrayInfo>\n\t\t\t\t\t\t\t</DataType>\n",
        a, 16 * n, n);
    Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>DTA%02d</Name>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n", a,
        16 + 16 * n);
    Put(out, "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<SubIdx>0</SubIdx>\n\t\t\t\t\t\t\t\t\t<Name>SubIndex 000</Name>\n"
             "\t\t\t\t\t\t\t\t\t<Type>USINT</Type>\n\t\t\t\t\t\t\t\t\t<BitSize>8</BitSize>\n"
             "\t\t\t\t\t\t\t\t\t<BitOffs>0</BitOffs>\n\t\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t\t<Access>ro</Access>\n"
             "\t\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t\t</SubItem>\n");
    Put(out, "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<Name>Elements</Name>\n\t\t\t\t\t\t\t\t\t<Type>DTARR%02d</Type>\n"
             "\t\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n\t\t\t\t\t\t\t\t\t<BitOffs>16</BitOffs>\n"
             "\t\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t\t<Access>rw</Access>\n\t\t\t\t\t\t\t\t\t\t<PdoMapping>T</PdoMapping>\n"
             "\t\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t\t</SubItem>\n\t\t\t\t\t\t\t</DataType>\n",
        a, 16 * n);
  }
  for (int r = 0; r < kRecordTypes; ++r) {
    // Record DT6000 + 16r is 80 bits: SubIndex 000, then four UINT channels at bit offsets 16, 32,
    // 48 and 64.
    Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>DT%04X</Name>\n\t\t\t\t\t\t\t\t<BitSize>80</BitSize>\n",
        0x6000 + 16 * r);
    Put(out, "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<SubIdx>0</SubIdx>\n\t\t\t\t\t\t\t\t\t<Name>SubIndex 000</Name>\n"
             "\t\t\t\t\t\t\t\t\t<Type>USINT</Type>\n\t\t\t\t\t\t\t\t\t<BitSize>8</BitSize>\n"
             "\t\t\t\t\t\t\t\t\t<BitOffs>0</BitOffs>\n\t\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t\t<Access>ro</Access>\n"
             "\t\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t\t</SubItem>\n");
    for (int s = 1; s <= 4; ++s) {
      Put(out, "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<SubIdx>%d</SubIdx>\n\t\t\t\t\t\t\t\t\t<Name>Channel value %d</Name>\n"
               "\t\t\t\t\t\t\t\t\t<Type>UINT</Type>\n\t\t\t\t\t\t\t\t\t<BitSize>16</BitSize>\n"
               "\t\t\t\t\t\t\t\t\t<BitOffs>%d</BitOffs>\n\t\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t\t<Access>ro</Access>\n"
               "\t\t\t\t\t\t\t\t\t\t<Category>o</Category>\n\t\t\t\t\t\t\t\t\t\t<PdoMapping>T</PdoMapping>\n"
               "\t\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t\t</SubItem>\n",
          s, s, 16 * s);
    }
    out += "\t\t\t\t\t\t\t</DataType>\n";
  }
  out += "\t\t\t\t\t\t</DataTypes>\n";
}

void Objects(std::string& out, int device, int objects) {
  out += "\t\t\t\t\t\t<Objects>\n";
  for (int o = 0; o < objects; ++o) {
    // Object o has index 0x1000 + 16o, so 500 objects run up to 0x2F30.
    const int index = 0x1000 + o * 16;
    // kind = o % 10 picks the shape. Kinds 0–5 get a plain base type (0–2 rw, 3–5 ro; kind 1
    // RxPDO-mappable, kind 4 TxPDO-mappable), kinds 6–8 a record and kind 9 an array record.
    const int kind = o % 10;
    Put(out, "\t\t\t\t\t\t\t<Object>\n\t\t\t\t\t\t\t\t<Index>#x%04x</Index>\n", index);
    Put(out, "\t\t\t\t\t\t\t\t<Name>Parameter %d of device %d</Name>\n", o, device);
    if (kind < 6) {
      const BaseType& b = kBaseTypes[3 + o % 8];
      Put(out, "\t\t\t\t\t\t\t\t<Type>%s</Type>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n", b.name, b.bits);
      // Every third object takes DefaultData o * 7919 as eight hex digits when it is a plain one;
      // o = 3 gives 00005ccd.
      if (o % 3 == 0) {
        Put(out, "\t\t\t\t\t\t\t\t<Info>\n\t\t\t\t\t\t\t\t\t<DefaultData>%08x</DefaultData>\n\t\t\t\t\t\t\t\t</Info>\n",
            o * 7919);
      }
      Put(out, "\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t<Access>%s</Access>\n\t\t\t\t\t\t\t\t\t<Category>o</Category>\n",
          kind < 3 ? "rw" : "ro");
      if (kind == 1) out += "\t\t\t\t\t\t\t\t\t<PdoMapping>R</PdoMapping>\n";
      if (kind == 4) out += "\t\t\t\t\t\t\t\t\t<PdoMapping>T</PdoMapping>\n";
      out += "\t\t\t\t\t\t\t\t</Flags>\n";
    } else if (kind < 9) {
      // Record objects cycle through the 16 record types by o % kRecordTypes, so each names a type
      // DataTypes declared.
      Put(out, "\t\t\t\t\t\t\t\t<Type>DT%04X</Type>\n\t\t\t\t\t\t\t\t<BitSize>80</BitSize>\n",
          0x6000 + 16 * (o % kRecordTypes));
      out += "\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t<Access>ro</Access>\n"
             "\t\t\t\t\t\t\t\t\t<Category>o</Category>\n\t\t\t\t\t\t\t\t</Flags>\n";
    } else {
      // Array objects (o = 9, 19, 29 …) use DTA((o / 10) % 10). For o = 29 that is DTA02, whose 16
      // + 16 · 4 = 80 bits match its declaration.
      const int a = (o / 10) % kArrayTypes;
      Put(out, "\t\t\t\t\t\t\t\t<Type>DTA%02d</Type>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n", a, 16 + 16 * (2 + a));
      out += "\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t<Access>rw</Access>\n\t\t\t\t\t\t\t\t</Flags>\n";
    }
    out += "\t\t\t\t\t\t\t</Object>\n";
  }
  out += "\t\t\t\t\t\t</Objects>\n";
}

void Pdos(std::string& out, const char* kind, int sm, int base) {
  for (int p = 0; p < 8; ++p) {
    // Eight PDOs, base through base + 7, on sync manager sm, alternating Fixed 0 and 1. PDO p maps
    // subindexes 1–4 of object 0x6000 + 16p, the indices of the record types, so p = 2 ("TxPdo 3")
    // maps 0x6020:1–4.
    Put(out, "\t\t\t\t<%s Fixed=\"%d\" Sm=\"%d\">\n\t\t\t\t\t<Index>#x%04x</Index>\n\t\t\t\t\t<Name>%s %d</Name>\n", kind,
        p % 2, sm, base + p, kind, p + 1);
    for (int e = 1; e <= 4; ++e) {
      Put(out, "\t\t\t\t\t<Entry>\n\t\t\t\t\t\t<Index>#x%04x</Index>\n\t\t\t\t\t\t<SubIndex>%d</SubIndex>\n"
               "\t\t\t\t\t\t<BitLen>16</BitLen>\n\t\t\t\t\t\t<Name>Channel %d value %d</Name>\n"
               "\t\t\t\t\t\t<Comment>Value of channel %d</Comment>\n\t\t\t\t\t\t<DataType>UINT</DataType>\n"
               "\t\t\t\t\t</Entry>\n",
          0x6000 + 16 * p, e, p + 1, e, p + 1);
    }
    Put(out, "\t\t\t\t</%s>\n", kind);
  }
}

void Device(std::string& out, int d, int objects) {
  // Product code 0x10000000 + d and the type name GEN with a four-digit d keep the devices
  // distinct; names are given for locale IDs 1033 and 1031.
  Put(out, "\t\t\t<Device Physics=\"YY\">\n\t\t\t\t<Type ProductCode=\"#x%08x\" RevisionNo=\"#x00100000\">GEN%04d</Type>\n",
      0x10000000 + d, d);
  Put(out, "\t\t\t\t<Name LcId=\"1033\">GEN%04d Generated terminal %d</Name>\n", d, d);
  Put(out, "\t\t\t\t<Name LcId=\"1031\">GEN%04d Erzeugte Klemme %d</Name>\n", d, d);
  out += "\t\t\t\t<GroupType>GEN</GroupType>\n\t\t\t\t<Fmmu>Outputs</Fmmu>\n\t\t\t\t<Fmmu>Inputs</Fmmu>\n"
         "\t\t\t\t<Fmmu>MBoxState</Fmmu>\n"
         "\t\t\t\t<Sm MinSize=\"34\" MaxSize=\"128\" DefaultSize=\"128\" StartAddress=\"#x1000\" ControlByte=\"#x26\" "
         "Enable=\"1\">MBoxOut</Sm>\n"
         "\t\t\t\t<Sm MinSize=\"34\" MaxSize=\"128\" DefaultSize=\"128\" StartAddress=\"#x1080\" ControlByte=\"#x22\" "
         "Enable=\"1\">MBoxIn</Sm>\n"
         "\t\t\t\t<Sm StartAddress=\"#x1100\" ControlByte=\"#x24\" Enable=\"1\">Outputs</Sm>\n"
         "\t\t\t\t<Sm StartAddress=\"#x1180\" ControlByte=\"#x20\" Enable=\"1\">Inputs</Sm>\n";
  // RxPDOs go to sync manager 2 (Outputs) and TxPDOs to 3 (Inputs), counting the Sm elements above
  // from 0.
  Pdos(out, "RxPdo", 2, 0x1600);
  Pdos(out, "TxPdo", 3, 0x1a00);
  out += "\t\t\t\t<Mailbox DataLinkLayer=\"true\">\n\t\t\t\t\t<CoE SdoInfo=\"true\" PdoAssign=\"true\" PdoConfig=\"true\" "
         "CompleteAccess=\"true\">\n";
  for (int c = 0; c < 4; ++c) {
    // Init command c writes index 0x8000 + 16c, subindex c + 1 and data 3c as four hex digits; c =
    // 2 gives #x8020:3 with 0006.
    Put(out, "\t\t\t\t\t\t<InitCmd>\n\t\t\t\t\t\t\t<Transition>PS</Transition>\n\t\t\t\t\t\t\t<Index>#x%04x</Index>\n"
             "\t\t\t\t\t\t\t<SubIndex>%d</SubIndex>\n\t\t\t\t\t\t\t<Data>%04x</Data>\n"
             "\t\t\t\t\t\t\t<Comment>setting %d</Comment>\n\t\t\t\t\t\t</InitCmd>\n",
        0x8000 + 16 * c, c + 1, c * 3, c);
  }
  out += "\t\t\t\t\t</CoE>\n\t\t\t\t</Mailbox>\n\t\t\t\t<Profile>\n\t\t\t\t\t<ProfileNo>5001</ProfileNo>\n"
         "\t\t\t\t\t<Dictionary>\n";
  // Each device repeats the full type list, so every device's dictionary is complete in itself.
  DataTypes(out);
  Objects(out, d, objects);
  out += "\t\t\t\t\t</Dictionary>\n\t\t\t\t</Profile>\n"
         "\t\t\t\t<Eeprom>\n\t\t\t\t\t<ByteSize>2048</ByteSize>\n\t\t\t\t\t<ConfigData>080E00CC0A000000</ConfigData>\n"
         "\t\t\t\t</Eeprom>\n\t\t\t</Device>\n";
}

}  // namespace

std::string GenerateEsi(int devices, int objects) {
  std::string out;
  // Estimates 320 bytes per object, 60,000 per device and 4,096 for the envelope: 300 devices of
  // 500 objects give 300 · 220,000 + 4,096 = 66,004,096 bytes. The size_t casts keep larger
  // products out of int arithmetic.
  out.reserve(static_cast<size_t>(devices) * (static_cast<size_t>(objects) * 320 + 60000) + 4096);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<EtherCATInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"EtherCATInfo.xsd\" Version=\"1.6\">\n"
         "\t<Vendor>\n\t\t<Id>#x00000999</Id>\n\t\t<Name>Generated Devices Ltd.</Name>\n\t</Vendor>\n"
         "\t<Descriptions>\n\t\t<Groups>\n\t\t\t<Group>\n\t\t\t\t<Type>GEN</Type>\n"
         "\t\t\t\t<Name LcId=\"1033\">Generated terminals</Name>\n\t\t\t</Group>\n\t\t</Groups>\n\t\t<Devices>\n";
  for (int d = 0; d < devices; ++d) {
    out += "\t\t\t<!-- device ";
    out += std::to_string(d);
    out += " -->\n";
    Device(out, d, objects);
  }
  out += "\t\t</Devices>\n\t</Descriptions>\n</EtherCATInfo>\n";
  return out;
}

namespace {

struct DriveType {
  const char* name;
  int bits;
};
// Record values take kDriveTypes[3 + i % 2], which is DINT for odd i and UDINT for even i; plain
// objects cycle through all five types by p % 5.
constexpr DriveType kDriveTypes[] = {{"USINT", 8}, {"UINT", 16}, {"INT", 16}, {"UDINT", 32}, {"DINT", 32}};

// One parameter record of a drive: SubIndex 000 and `items` values.
void DriveRecordType(std::string& out, int r, int items) {
  // Record DT2000 + r is 16 + 32 · items bits. The 8-bit SubIndex 000 sits at offset 0, but value
  // i starts at 16 + 32(i − 1), so 16 items give 528 bits with the last value at 496.
  Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>DT%04X</Name>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n",
      0x2000 + r, 16 + 32 * items);
  out += "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<SubIdx>0</SubIdx>\n\t\t\t\t\t\t\t\t\t<Name>SubIndex 000</Name>\n"
         "\t\t\t\t\t\t\t\t\t<Type>USINT</Type>\n\t\t\t\t\t\t\t\t\t<BitSize>8</BitSize>\n\t\t\t\t\t\t\t\t\t<BitOffs>0</BitOffs>\n"
         "\t\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t\t<Access>ro</Access>\n\t\t\t\t\t\t\t\t\t</Flags>\n\t\t\t\t\t\t\t\t</SubItem>\n";
  for (int i = 1; i <= items; ++i) {
    const DriveType& t = kDriveTypes[3 + i % 2];
    // Every third value is read-only, and only value 1 carries RT mapping.
    Put(out, "\t\t\t\t\t\t\t\t<SubItem>\n\t\t\t\t\t\t\t\t\t<SubIdx>%d</SubIdx>\n\t\t\t\t\t\t\t\t\t<Name>Value %d</Name>\n"
             "\t\t\t\t\t\t\t\t\t<Type>%s</Type>\n\t\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n\t\t\t\t\t\t\t\t\t<BitOffs>%d</BitOffs>\n"
             "\t\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t\t<Access>%s</Access>\n%s\t\t\t\t\t\t\t\t\t</Flags>\n"
             "\t\t\t\t\t\t\t\t</SubItem>\n",
        i, i, t.name, t.bits, 16 + 32 * (i - 1), i % 3 == 0 ? "ro" : "rw",
        i == 1 ? "\t\t\t\t\t\t\t\t\t\t<PdoMapping>RT</PdoMapping>\n" : "");
  }
  out += "\t\t\t\t\t\t\t</DataType>\n";
}

void DriveObject(std::string& out, int index, const std::string& name, const char* type, int bits, const char* access,
                 const char* mapping) {
  Put(out, "\t\t\t\t\t\t\t<Object>\n\t\t\t\t\t\t\t\t<Index>#x%04x</Index>\n\t\t\t\t\t\t\t\t<Name>%s</Name>\n"
           "\t\t\t\t\t\t\t\t<Type>%s</Type>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n"
           "\t\t\t\t\t\t\t\t<Flags>\n\t\t\t\t\t\t\t\t\t<Access>%s</Access>\n%s\t\t\t\t\t\t\t\t</Flags>\n"
           "\t\t\t\t\t\t\t</Object>\n",
      index, name.c_str(), type, bits, access, mapping);
}

void DrivePdo(std::string& out, const char* kind, const char* sm, int index, int objectBase, int entries) {
  // With an empty `sm` the element gets no Sm attribute. The closing tag uses only `kind`, and the
  // name uses the index's low byte, so 0x1a01 gives "TxPdo mapping 1". Entry e maps subindex 0 of
  // object objectBase + e as a 32-bit DINT.
  Put(out, "\t\t\t\t<%s%s>\n\t\t\t\t\t<Index>#x%04x</Index>\n\t\t\t\t\t<Name>%s mapping %d</Name>\n", kind, sm, index,
      kind, index & 0xff);
  for (int e = 0; e < entries; ++e) {
    Put(out, "\t\t\t\t\t<Entry>\n\t\t\t\t\t\t<Index>#x%04x</Index>\n\t\t\t\t\t\t<SubIndex>0</SubIndex>\n"
             "\t\t\t\t\t\t<BitLen>32</BitLen>\n\t\t\t\t\t\t<Name>Process value %d</Name>\n"
             "\t\t\t\t\t\t<DataType>DINT</DataType>\n\t\t\t\t\t</Entry>\n",
        objectBase + e, e);
  }
  Put(out, "\t\t\t\t</%s>\n", kind);
}

// 200 plain objects plus 150 records of SubIndex 000 and 16 values give 200 + 150 · 17 = 2,750 CoE
// objects; with two trace buffers of 16,384 elements, 2,750 + 32,768 = 35,518.
constexpr int kRecords = 150, kRecordItems = 16, kPlain = 200;

// The drive: its two trace buffers `kTrace` elements each; `pdos` writes its PDOs.
template <class Pdos>
std::string Drive(int kTrace, Pdos pdos) {
  std::string out;
  out.reserve(4 << 20);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EtherCATInfo Version=\"1.6\">\n"
         "\t<Vendor>\n\t\t<Id>#x00000999</Id>\n\t\t<Name>Generated Drives Ltd.</Name>\n\t</Vendor>\n"
         "\t<Descriptions>\n\t\t<Devices>\n\t\t\t<Device Physics=\"YY\">\n"
         "\t\t\t\t<Type ProductCode=\"#x00d00001\" RevisionNo=\"#x00010000\">DRV1</Type>\n"
         "\t\t\t\t<Name>DRV1 Servo drive</Name>\n"
         "\t\t\t\t<Sm MinSize=\"34\" MaxSize=\"1024\" DefaultSize=\"1024\" StartAddress=\"#x1000\" ControlByte=\"#x26\" "
         "Enable=\"1\">MBoxOut</Sm>\n"
         "\t\t\t\t<Sm MinSize=\"34\" MaxSize=\"1024\" DefaultSize=\"1024\" StartAddress=\"#x1400\" ControlByte=\"#x22\" "
         "Enable=\"1\">MBoxIn</Sm>\n"
         "\t\t\t\t<Sm StartAddress=\"#x1800\" ControlByte=\"#x64\" Enable=\"1\">Outputs</Sm>\n"
         "\t\t\t\t<Sm StartAddress=\"#x1c00\" ControlByte=\"#x20\" Enable=\"1\">Inputs</Sm>\n";
  // The caller's function writes the PDO elements between the sync managers and the mailbox; this
  // is the only part in which the drive variants differ.
  pdos(out);
  out += "\t\t\t\t<Mailbox DataLinkLayer=\"true\">\n\t\t\t\t\t<CoE SdoInfo=\"true\" PdoAssign=\"true\" PdoConfig=\"true\" "
         "CompleteAccess=\"true\">\n"
         "\t\t\t\t\t\t<InitCmd>\n\t\t\t\t\t\t\t<Transition>PS</Transition>\n\t\t\t\t\t\t\t<Index>#x6060</Index>\n"
         "\t\t\t\t\t\t\t<SubIndex>0</SubIndex>\n\t\t\t\t\t\t\t<Data>08</Data>\n\t\t\t\t\t\t</InitCmd>\n"
         "\t\t\t\t\t</CoE>\n\t\t\t\t</Mailbox>\n\t\t\t\t<Profile>\n\t\t\t\t\t<ProfileNo>402</ProfileNo>\n"
         "\t\t\t\t\t<Dictionary>\n\t\t\t\t\t\t<DataTypes>\n";
  for (const DriveType& t : kDriveTypes) {
    Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>%s</Name>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n"
             "\t\t\t\t\t\t\t</DataType>\n",
        t.name, t.bits);
  }
  // One array type of 32 · kTrace bits. Its name text is built again for the trace objects below,
  // which refer to it by that exact text: kTrace = 16384 gives "ARRAY [0..16383] OF DINT" of
  // 524,288 bits.
  Put(out, "\t\t\t\t\t\t\t<DataType>\n\t\t\t\t\t\t\t\t<Name>ARRAY [0..%d] OF DINT</Name>\n"
           "\t\t\t\t\t\t\t\t<BaseType>DINT</BaseType>\n\t\t\t\t\t\t\t\t<BitSize>%d</BitSize>\n"
           "\t\t\t\t\t\t\t\t<ArrayInfo>\n\t\t\t\t\t\t\t\t\t<LBound>0</LBound>\n\t\t\t\t\t\t\t\t\t<Elements>%d</Elements>\n"
           "\t\t\t\t\t\t\t\t</ArrayInfo>\n\t\t\t\t\t\t\t</DataType>\n",
      kTrace - 1, 32 * kTrace, kTrace);
  for (int r = 0; r < kRecords; ++r) DriveRecordType(out, r, kRecordItems);
  out += "\t\t\t\t\t\t</DataTypes>\n\t\t\t\t\t\t<Objects>\n";
  for (int p = 0; p < kPlain; ++p) {
    const DriveType& t = kDriveTypes[p % 5];
    // Plain object p sits at 0x6000 + p. When p % 10 == 0 it is TxPDO-mappable, when p % 10 == 5
    // RxPDO-mappable, and otherwise unmapped; it is read-only when p % 4 == 0.
    const char* mapping = p % 10 == 0 ? "\t\t\t\t\t\t\t\t\t<PdoMapping>T</PdoMapping>\n"
                          : p % 10 == 5 ? "\t\t\t\t\t\t\t\t\t<PdoMapping>R</PdoMapping>\n"
                                        : "";
    DriveObject(out, 0x6000 + p, "Drive parameter " + std::to_string(p), t.name, t.bits, p % 4 == 0 ? "ro" : "rw",
                mapping);
  }
  for (int r = 0; r < kRecords; ++r) {
    char type[16];
    std::snprintf(type, sizeof type, "DT%04X", 0x2000 + r);
    // Record objects at 0x2000 + r carry the same size as their type from DriveRecordType.
    DriveObject(out, 0x2000 + r, "Drive record " + std::to_string(r), type, 16 + 32 * kRecordItems, "rw", "");
  }
  const std::string trace = "ARRAY [0.." + std::to_string(kTrace - 1) + "] OF DINT";
  for (int t = 0; t < 2; ++t) {
    // Two trace buffers at 0x3000 and 0x3001, both of the one array type.
    DriveObject(out, 0x3000 + t, "Trace buffer " + std::to_string(t + 1), trace.c_str(), 32 * kTrace, "ro", "");
  }
  out += "\t\t\t\t\t\t</Objects>\n\t\t\t\t\t</Dictionary>\n\t\t\t\t</Profile>\n\t\t\t</Device>\n"
         "\t\t</Devices>\n\t</Descriptions>\n</EtherCATInfo>\n";
  return out;
}

}  // namespace

std::string GenerateDriveEsi() {
  return Drive(16384, [](std::string& out) {
    // Two RxPDOs of 6 and 4 entries from 0x6040 and 0x6060, and two TxPDOs of 8 and 4 from 0x6041
    // and 0x6070; only the first in each direction names a sync manager.
    DrivePdo(out, "RxPdo", " Sm=\"2\"", 0x1600, 0x6040, 6);
    DrivePdo(out, "RxPdo", "", 0x1601, 0x6060, 4);
    DrivePdo(out, "TxPdo", " Sm=\"3\"", 0x1a00, 0x6041, 8);
    DrivePdo(out, "TxPdo", "", 0x1a01, 0x6070, 4);
  });
}

// Each trace buffer gets (coeObjects − 2,750) / 2 elements, at least 1, and an odd remainder is
// dropped: 40,000 objects give 18,625 per buffer and 2,750 + 37,250 = 40,000.
std::string GenerateBigDriveEsi(int entriesEachWay, int coeObjects) {
  // 2,750 objects besides the trace buffers, whose elements are one object each.
  const int trace = std::max(1, (coeObjects - 2750) / 2);
  return Drive(trace, [entriesEachWay](std::string& out) {
    constexpr int kPerPdo = 250;
    // PDOs of at most 250 entries until entriesEachWay is covered, so 600 gives 250, 250 and 100
    // at 0x1600–0x1602 and 0x1a00–0x1a02. Each PDO starts at object 0x6000, so the RxPDO and TxPDO
    // of a pair list the same entries.
    for (int p = 0; p * kPerPdo < entriesEachWay; ++p) {
      const int n = std::min(kPerPdo, entriesEachWay - p * kPerPdo);
      DrivePdo(out, "RxPdo", " Sm=\"2\"", 0x1600 + p, 0x6000, n);
      DrivePdo(out, "TxPdo", " Sm=\"3\"", 0x1a00 + p, 0x6000, n);
    }
  });
}

std::filesystem::path LargeEsiFile(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "generated-300-devices.xml";
  // The text is generated on every call, because only its size is compared with the file.
  const std::string text = GenerateEsi(300, 500);
  std::error_code ec;
  // A missing file makes file_size report an error and return the all-ones value, which never
  // equals the text size, so the file is written; a write failure is printed and the path is
  // returned anyway.
  if (std::filesystem::file_size(path, ec) != text.size()) {
    std::filesystem::create_directories(folder, ec);
    const Status st = WriteFileAtomic(path, text);
    if (!st.ok()) std::fprintf(stderr, "%s\n", st.message().c_str());
  }
  return path;
}

}  // namespace swt::bench
