/*
 * Gives the tests a scratch configuration folder whose ESI_Files folder holds ESI text from
 * memory, and slaves made from those files the way the dialog's Add makes them. ProjectFolder
 * creates the ESI_Files folder and writes one ESI file as soon as it is constructed, so its
 * helpers can be called right away. More ESI files, or the master file, can be written into it
 * later. Slave imports a named ESI file and builds a slave of one of its devices, so that file
 * must be written before Slave names it. A failed step is recorded with EXPECT and does not stop
 * the test.
 */
#pragma once
// A configuration folder with small ESI files in its ESI_Files folder, and slaves made from them.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EsiTestSupport.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "project/Project.h"
#include "util/Files.h"

namespace swt::testing {

// Device 0 of kEtherCATTestEsi: every part of the file has something to write. Its sync managers
// stand in another order than the file's; two slots of three instances (the first holding a module
// by default, the second empty); a dictionary with objects of access "ro", "rw", "wo" and "RW ",
// an array, and PDO candidates in both directions.
// Device 1: no Inputs sync manager, no CoE, no dictionary, one RxPDO.
inline const std::string kEtherCATTestEsi = R"(<?xml version="1.0"?>
<EtherCATInfo Version="1.6">
  <Vendor><Id>#x00000002</Id><Name>Test &amp; Co</Name></Vendor>
  <Descriptions>
    <Devices>
      <Device>
        <Type ProductCode="#x0bb83052" RevisionNo="#X00100000">T1</Type>
        <Name>Modular Terminal</Name>
        <Sm StartAddress="#x1000" MinSize="34" MaxSize="128" DefaultSize="128" ControlByte="#x26" Enable="1">MBoxOut</Sm>
        <Sm StartAddress="#x1080" MinSize="34" MaxSize="128" DefaultSize="128" ControlByte="#x22" Enable="1">MBoxIn</Sm>
        <Sm StartAddress="#x1100" ControlByte="#x64" Enable="1">Outputs</Sm>
        <Sm StartAddress="#x1180" DefaultSize="6" ControlByte="#x20" Enable="1">Inputs</Sm>
        <Sm StartAddress="#x1200">inputs</Sm>
        <Slots SlotPdoIncrement="1" SlotIndexIncrement="16">
          <Slot MaxInstances="3"><Name>Channel</Name>
            <ModuleIdent Default="1">#x10</ModuleIdent><ModuleIdent>#x20</ModuleIdent></Slot>
          <Slot MaxInstances="3"><Name>Extension</Name><ModuleIdent>#x20</ModuleIdent></Slot>
          <ModulePdoGroup Alignment="4" RxPdo="#x1600" TxPdo="#x1a00">G</ModulePdoGroup>
        </Slots>
        <TxPdo Sm="3" Fixed="1"><Index>#x1a00</Index><Name>Status</Name>
          <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Value</Name><DataType>UINT</DataType></Entry>
          <Entry><Index>#x6000</Index><SubIndex>2</SubIndex><BitLen>8</BitLen><Name>State</Name><DataType>USINT</DataType></Entry>
        </TxPdo>
        <TxPdo><Index>#x1a01</Index><Name>Extra</Name>
          <Entry><Index>#x6010</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Counter</Name><DataType>UINT</DataType></Entry>
        </TxPdo>
        <RxPdo Sm="2"><Index>#x1600</Index><Name>Control</Name>
          <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Output</Name><DataType>UINT</DataType></Entry>
        </RxPdo>
        <Mailbox><CoE SdoInfo="true" PdoAssign="true" EdsFile="e.eds">
          <InitCmd><Index>#x1c12</Index><SubIndex>0</SubIndex><Data>00</Data></InitCmd></CoE></Mailbox>
        <Profile><Dictionary>
          <DataTypes>
            <DataType><Name>USINT</Name><BitSize>8</BitSize></DataType>
            <DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
            <DataType><Name>ARR3</Name><BaseType>UINT</BaseType><ArrayInfo><LBound>1</LBound><Elements>3</Elements></ArrayInfo></DataType>
          </DataTypes>
          <Objects>
            <Object><Index>#x1000</Index><Name>Device Type</Name><Type>UINT</Type><Flags><Access>ro</Access></Flags></Object>
            <Object><Index>#x2000</Index><Name>Setting</Name><Type>UINT</Type><Flags><Access>rw</Access><PdoMapping>RT</PdoMapping></Flags></Object>
            <Object><Index>#x2001</Index><Name>Command</Name><Type>USINT</Type><Flags><Access>wo</Access><PdoMapping>R</PdoMapping></Flags></Object>
            <Object><Index>#x2002</Index><Name>Spaced</Name><Type>UINT</Type><Flags><Access> RW </Access></Flags></Object>
            <Object><Index>#x2003</Index><Name>Constant</Name><Type>UINT</Type><Flags><Access>const</Access></Flags></Object>
            <Object><Index>#x3000</Index><Name>Buffer</Name><Type>ARR3</Type><Flags><Access>ro</Access><PdoMapping>T</PdoMapping></Flags></Object>
          </Objects>
        </Dictionary></Profile>
      </Device>
      <Device>
        <Type ProductCode="42" RevisionNo="7">T2</Type>
        <Name>Output Terminal</Name>
        <Sm StartAddress="#x1100" ControlByte="#x64" Enable="1">Outputs</Sm>
        <RxPdo Sm="2"><Index>#x1600</Index><Name>Out</Name>
          <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>Bit</Name><DataType>BOOL</DataType></Entry>
        </RxPdo>
      </Device>
    </Devices>
    <Modules>
      <Module><Type ModuleIdent="#x10" ModuleClass="AI">AI</Type><Name>Analog In</Name>
        <TxPdo Sm="3"><Index>#x1a00</Index><Name>AI</Name>
          <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>AI Value</Name><DataType>INT</DataType></Entry>
        </TxPdo>
        <Mailbox><CoE><InitCmd><Index>#x8000</Index><SubIndex>1</SubIndex><Data>01</Data></InitCmd></CoE></Mailbox>
      </Module>
      <Module><Type ModuleIdent="#x20" ModuleClass="DO">DO</Type><Name>Digital Out</Name>
        <RxPdo Sm="2"><Index>#x1600</Index><Name>DO</Name>
          <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>DO Bit</Name><DataType>BOOL</DataType></Entry>
        </RxPdo>
      </Module>
    </Modules>
  </Descriptions>
</EtherCATInfo>
)";

// A configuration folder with `esi` as ESI_Files/`name`.
class ProjectFolder {
 public:
  // By default the folder holds kEtherCATTestEsi as ESI_Files/test.xml, the name Slave reads by
  // default, so ProjectFolder() followed by Slave() needs no names.
  explicit ProjectFolder(const std::string& esi = kEtherCATTestEsi, const std::string& name = "test.xml") {
    // The ESI_Files folder must exist before WriteEsi writes into it. A failure here only marks
    // the test failed, and the write below is still tried.
    EXPECT_TRUE(ethercat::MakeEsiFilesDir(dir()).ok());
    WriteEsi(name, esi);
  }
  // The reference is valid only while this ProjectFolder lives; every other path here is built
  // from it.
  const std::filesystem::path& dir() const { return folder_.path(); }
  // Derived from dir() on each call. WriteEsi and Slave both use it, so the files written and the
  // files imported are looked up in the same folder.
  std::filesystem::path esiDir() const { return ethercat::EsiFilesDir(dir()); }
  // The path Set_Files gives for this folder. WriteMaster writes there, and a test can read back
  // what the code under test wrote there.
  std::filesystem::path masterFile() const { return Set_Files(dir()).EtherCAT_Master_File; }
  // A test can add another ESI file this way and then pass its name to Slave.
  void WriteEsi(const std::string& name, const std::string& esi) const {
    EXPECT_TRUE(WriteFileAtomic(esiDir() / name, esi).ok());
  }
  // Lets a test start from a master file that the code under test then reads.
  void WriteMaster(const std::string& xml) const { EXPECT_TRUE(WriteFileAtomic(masterFile(), xml).ok()); }

  // A new slave of device `device` of ESI_Files/`name`, as the dialog's Add makes it.
  std::unique_ptr<TESI_File> Slave(int device = 0, const std::string& name = "test.xml") const {
    // A default-constructed text table is what the import gets here.
    const TextTable texts;
    const ethercat::EsiImport import = ethercat::ImportEsiFile(dir(), esiDir() / name, texts);
    // Only checked with EXPECT: after a failed import the test is marked failed, but MakeSlave is
    // still called with the import's result.
    EXPECT_TRUE(import.status.ok()) << import.status.message();
    // `device` indexes the devices of the file; in kEtherCATTestEsi, 0 is the modular terminal and
    // 1 the output terminal. The caller owns the new slave.
    return ethercat::MakeSlave(import, device);
  }

 private:
  // The only member, so it exists before the constructor body runs and dir() can be used there.
  TempDir folder_;
};

}  // namespace swt::testing
