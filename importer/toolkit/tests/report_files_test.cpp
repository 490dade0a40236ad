// Report lines, the checked open and the debugging printers.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/file_utils.h"
#include "toolkit/messages.h"
#include "toolkit/report_files.h"
#include "toolkit_test_support.h"

namespace {

using ov::toolkit_test::CapturedMessages;
using ov::toolkit_test::CapturedStream;

// Both writers must drop their line quietly while no report is set; once set, each line reaches
// only its own stream, a 3000-character line arrives whole with a single newline, and setting
// nullptr detaches the report again, so "after" never reaches the reader stream.
TEST(ReportFiles, EachLineGoesToItsOwnReportAndNothingHappensWithoutOne) {
  ov::write_reader_log_line("nowhere");
  ov::write_log_line("nowhere");
  CapturedStream reader;
  CapturedStream writer;
  ov::set_reader_report(reader.get());
  ov::set_writer_report(writer.get());
  ov::write_reader_log_line("lecture");
  ov::write_log_line("ecriture 1");
  ov::write_log_line(std::string(3000, 'e').c_str());
  ov::set_reader_report(nullptr);
  ov::set_writer_report(nullptr);
  ov::write_reader_log_line("after");
  EXPECT_EQ(reader.Text(), "lecture\n");
  EXPECT_EQ(writer.Text(), "ecriture 1\n" + std::string(3000, 'e') + "\n");
}

// The missing folder makes the "r" open fail; each failure writes one message naming the path and
// the mode, a null path is printed as "(null)", and a "w" open in an existing folder succeeds.
TEST(OpenFileChecked, OpensOrSaysWhichPathAndModeFailed) {
  ov::toolkit_test::TempFolder folder;
  CapturedMessages messages;
  const std::string missing = folder.Path("absent/lect.rap");
  EXPECT_EQ(ov::open_file_checked(missing.c_str(), "r"), nullptr);
  EXPECT_EQ(ov::open_file_checked(nullptr, "r"), nullptr);
  EXPECT_EQ(messages.Text(), "> impossible d'ouvrir " + missing + " en 'r'\n> impossible d'ouvrir (null) en 'r'\n");
  std::FILE* made = ov::open_file_checked(folder.Path("ecrit.rap").c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
}

// Each printer writes a blank line, a label ending in a full stop, and the value between '>' and
// '<'.
TEST(DebugPrinters, WriteTheirLabelledLines) {
  CapturedMessages messages;
  ov::debug_text("etape");
  ov::debug_int("n", -3);
  ov::debug_double("x", 0.5);
  ov::debug_string("nom", "cube");
  EXPECT_EQ(messages.Text(),
            "\nDEBUG>etape.\n"
            "\nDEBUG_INT>n. >-3<\n"
            "\nDEBUG_DOUBLE>x. >0.5<\n"
            "\nDEBUG_CHAINE-->nom. >cube<\n");
}

// Passing nullptr restores standard error rather than leaving the message stream unset.
TEST(MessageStream, IsStandardErrorUnlessSet) {
  EXPECT_EQ(ov::message_stream(), stderr);
  CapturedStream own;
  ov::set_message_stream(own.get());
  EXPECT_EQ(ov::message_stream(), own.get());
  ov::set_message_stream(nullptr);
  EXPECT_EQ(ov::message_stream(), stderr);
}

}  // namespace
