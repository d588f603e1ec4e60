/*
 * Writes the two ESI texts below as files into a temporary folder and hands out its path. The
 * folder is built once, on the first call of EtherCATProject, by the initializer of a
 * function-local static, so the tag of that first call names it and later calls with any tag get
 * the same path. A handler registered with atexit removes the whole folder when the process ends.
 */
#pragma once
// The configuration folder of the EtherCAT fuzz targets: ESI_Files holds two small ESI files (a.xml:
// two devices, one modular with slots, a dictionary and CoE; b.xml: one plain device), made once per
// process and removed at its end.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "util/Files.h"

namespace swt::fuzz {

namespace fs = std::filesystem;

// The module idents #x1 and #x2 offered by the slots match the two Modules at the end, and one
// TxPdo has no Sm attribute.
inline const char* const kModularEsi = R"(<EtherCATInfo Version="1.6">
  <Vendor><Id>#x2</Id><Name>V</Name></Vendor>
  <Descriptions><Devices>
    <Device><Type ProductCode="#x10" RevisionNo="#x1">M</Type><Name>Modular</Name>
      <Sm StartAddress="#x1000">MBoxOut</Sm><Sm StartAddress="#x1080">MBoxIn</Sm>
      <Sm StartAddress="#x1100">Outputs</Sm><Sm StartAddress="#x1180">Inputs</Sm>
      <Slots SlotPdoIncrement="1" SlotIndexIncrement="16">
        <Slot MaxInstances="2"><Name>S</Name><ModuleIdent Default="1">#x1</ModuleIdent><ModuleIdent>#x2</ModuleIdent></Slot>
        <Slot MaxInstances="1"><Name>T</Name><ModuleIdent>#x2</ModuleIdent></Slot>
      </Slots>
      <TxPdo Sm="3"><Index>#x1a00</Index><Name>In</Name>
        <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>A</Name><DataType>UINT</DataType></Entry>
        <Entry><Index>#x6000</Index><SubIndex>2</SubIndex><BitLen>8</BitLen><Name>B</Name></Entry></TxPdo>
      <TxPdo><Index>#x1a01</Index><Name>Spare</Name>
        <Entry><Index>#x6010</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>C</Name></Entry></TxPdo>
      <RxPdo Sm="2"><Index>#x1600</Index><Name>Out</Name>
        <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>D</Name></Entry></RxPdo>
      <Mailbox><CoE SdoInfo="1"><InitCmd><Index>#x1c12</Index><SubIndex>0</SubIndex><Data>00</Data></InitCmd></CoE></Mailbox>
      <Profile><Dictionary>
        <DataTypes><DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
          <DataType><Name>ARR</Name><BaseType>UINT</BaseType><ArrayInfo><LBound>1</LBound><Elements>4</Elements></ArrayInfo></DataType></DataTypes>
        <Objects>
          <Object><Index>#x2000</Index><Name>P</Name><Type>UINT</Type><Flags><Access>rw</Access><PdoMapping>RT</PdoMapping></Flags></Object>
          <Object><Index>#x2001</Index><Name>Q</Name><Type>UINT</Type><Flags><Access>ro</Access><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x3000</Index><Name>R</Name><Type>ARR</Type><Flags><Access>wo</Access><PdoMapping>R</PdoMapping></Flags></Object>
        </Objects></Dictionary></Profile></Device>
    <Device><Type ProductCode="7" RevisionNo="1">P</Type><Name>Plain</Name>
      <RxPdo Sm="2"><Index>#x1600</Index><Name>O</Name>
        <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>Bit</Name></Entry></RxPdo></Device>
  </Devices>
  <Modules>
    <Module><Type ModuleIdent="#x1" ModuleClass="A">A</Type><Name>MA</Name>
      <TxPdo Sm="3"><Index>#x1a00</Index><Name>MA</Name>
        <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>V</Name></Entry></TxPdo>
      <Mailbox><CoE><InitCmd><Index>#x8000</Index><SubIndex>1</SubIndex><Data>01</Data></InitCmd></CoE></Mailbox></Module>
    <Module><Type ModuleIdent="#x2" ModuleClass="B">B</Type><Name>MB</Name>
      <RxPdo Sm="2"><Index>#x1600</Index><Name>MB</Name>
        <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>W</Name></Entry></RxPdo></Module>
  </Modules></Descriptions></EtherCATInfo>)";

// Leaves out the Version attribute and start addresses, and writes the hex prefix of its product
// code with a capital X.
inline const char* const kPlainEsi = R"(<EtherCATInfo><Vendor><Id>9</Id></Vendor><Descriptions><Devices>
    <Device><Type ProductCode="#X5" RevisionNo="2">B</Type><Name>B</Name><Sm>Inputs</Sm>
      <TxPdo Sm="3"><Index>#x1a00</Index><Name>I</Name>
        <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>E</Name></Entry></TxPdo></Device>
  </Devices></Descriptions></EtherCATInfo>)";

// The folder of target `tag`, made at the first call.
inline const fs::path& EtherCATProject(const char* tag) {
  // A local static's initializer runs once per process, even with several threads calling, so the
  // folder and files are made only once.
  static const fs::path dir = [tag] {
    // The process id in the name keeps parallel fuzzing processes from sharing or deleting one
    // another's folder.
    const fs::path d = fs::temp_directory_path() / (std::string("swt-fuzz-") + tag + "-" + std::to_string(::getpid()));
    fs::create_directories(d / "ESI_Files");
    // A target cannot run without these files, so a failed write aborts at once rather than
    // fuzzing against an empty folder.
    if (!swt::WriteFileAtomic(d / "ESI_Files" / "a.xml", kModularEsi).ok() ||
        !swt::WriteFileAtomic(d / "ESI_Files" / "b.xml", kPlainEsi).ok()) {
      std::abort();
    }
    // atexit takes a plain function pointer, so the lambda cannot capture `d`; it reads this
    // static copy instead.
    static const fs::path removed = d;
    std::atexit([] {
      // With the error_code overload a failed removal at exit is ignored instead of throwing.
      std::error_code ec;
      fs::remove_all(removed, ec);
    });
    return d;
  }();
  // The reference is to a static and stays valid until the process ends.
  return dir;
}

}  // namespace swt::fuzz
