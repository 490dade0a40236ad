// The configuration file: line rules, sections, keys, lists, the tables of
// their own form, and the writer's round trip.
#include "toolkit/config_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/conf_record.h"
#include "toolkit/pool.h"
#include "toolkit_test_support.h"

namespace ov {
namespace {

using toolkit_test::CapturedMessages;
using toolkit_test::TempFolder;

class ConfigFileTest : public ::testing::Test {
 protected:
  // Installs a fresh current record with defaults; TearDown clears the config file before freeing
  // the record and the pool.
  void SetUp() override {
    set_current_conf(new_conf_record());
    conf_defaults();
  }
  void TearDown() override {
    set_config_file(nullptr);
    free_conf_record();
    st_free_all();
  }
  // Reads the text as the configuration file (every section reader).
  void Read(const std::string& text) {
    // The text goes to a real file because the readers take a FILE*; the file is detached before
    // fclose, so the toolkit is not left holding a closed stream. The ASSERT returns from Read
    // only.
    std::FILE* f = std::fopen(folder_.Write("config.qfg", text).c_str(), "r");
    ASSERT_NE(f, nullptr);
    set_config_file(f);
    read_config_everything();
    set_config_file(nullptr);
    std::fclose(f);
  }
  std::string Written() {
    // Opened "w+" so the same stream can be written by write_config, rewound and read back into a
    // string.
    std::FILE* f = std::fopen(folder_.Path("written.qfg").c_str(), "w+");
    set_config_file(f);
    write_config();
    set_config_file(nullptr);
    std::rewind(f);
    std::string text;
    for (int ch; (ch = std::getc(f)) != EOF;) text.push_back(static_cast<char>(ch));
    std::fclose(f);
    return text;
  }
  conf_record& c() { return *current_conf(); }
  // Copies the list's count entries into a vector for comparison.
  std::vector<int> List(const int_list& l) { return std::vector<int>(l.entries, l.entries + l.count); }
  TempFolder folder_;
};

struct LineCase {
  const char* what;
  std::string text;
  int expected_visibility;
};

TEST_F(ConfigFileTest, KeyLinesFollowTheLineRules) {
  const std::string kLong(1200, 'x');
  // Every case resets the record and sets visibility to 7, so 7 means the line was not taken:
  // "VISIBILITY =1" is another key, "12abc" gives its prefix 12, an overflowing number clamps to
  // 2147483647, and the first of two equal sections is read, but within it the last key.
  const LineCase cases[] = {
      {"plain key", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=1\n", 1},
      {"trailing comment after a blank", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=1 # shown\n", 1},
      {"comment right after the value", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=1#shown\n", 1},
      {"value ends at ';'", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=3;x\n", 3},
      {"blank before '=' makes another key", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY =1\n", 7},
      {"key without '=' sets 0", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY\n", 0},
      {"empty value sets 0", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=\n", 0},
      {"last key wins", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=1\nVISIBILITY=-1\n", -1},
      {"first section wins", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=2\n[MODIFICATION D'ATTRIBUT]\nVISIBILITY=5\n", 2},
      {"keys are case-sensitive", "[MODIFICATION D'ATTRIBUT]\nvisibility=1\n", 7},
      {"';' line is a comment", "[MODIFICATION D'ATTRIBUT]\n;VISIBILITY=1\n", 7},
      {"short line is skipped", "[MODIFICATION D'ATTRIBUT]\nV\nVISIBILITY=4\n", 4},
      {"last line without newline is not read", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=1", 7},
      {"a section ends at '['", "[MODIFICATION D'ATTRIBUT]\n[OTHER]\nVISIBILITY=1\n", 7},
      {"text after the header is ignored", "[MODIFICATION D'ATTRIBUT] attributes\nVISIBILITY=6\n", 6},
      {"number prefix", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=12abc\n", 12},
      {"over-long number clamps", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=99999999999999999999\n", 2147483647},
      {"over-long line is skipped whole", "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=1" + kLong + "\nVISIBILITY=8\n", 8},
      {"binary bytes", "[MODIFICATION D'ATTRIBUT]\n\x01\xff\x7f=\x80\nVISIBILITY=9\n", 9},
  };
  for (const auto& k : cases) {
    CapturedMessages messages;
    conf_defaults();
    c().visibility = 7;
    Read(k.text);
    EXPECT_EQ(c().visibility, k.expected_visibility) << k.what;
  }
}

TEST_F(ConfigFileTest, OverLongLineIsReported) {
  CapturedMessages messages;
  // A line of more than 1000 characters is skipped and reported by its start, so nb_decimale keeps
  // its default 10.
  Read("[TOLERANCE]\nNB_DECIMALE=" + std::string(1000, '4') + "\n");
  EXPECT_EQ(c().nb_decimale, 10);
  EXPECT_NE(messages.Text().find("> ligne du config trop grande : \n>NB_DECIMALE=444"), std::string::npos);
}

TEST_F(ConfigFileTest, LaterSectionWinsForSharedField) {
  // [TRANSFORMATION ENTITES] comes first in this text, yet its 0 is what the field keeps, so the
  // order the section readers run in, not the order in the file, decides a field that two sections
  // share.
  Read("[TRANSFORMATION ENTITES]\nPLANCATIA_TO_UNIFORM=0\n[CATIA CONF]\nCONVERT_PLAN_TO_BSPLINE=1\n");
  EXPECT_EQ(c().convert_plan_to_bspline, 0);
  conf_defaults();
  Read("[CATIA CONF]\nCONVERT_PLAN_TO_BSPLINE=0\n");
  EXPECT_EQ(c().convert_plan_to_bspline, 0);
}

TEST_F(ConfigFileTest, DoublesAndOldSpellings) {
  // QUASIC_TO_BSPLINE and QUASIS_TO_BSPLINE set bsplinec_to_bezier and quasis_to_bezier; "nan"
  // reads as 0.0; the colour list sets entries 0 to 6 only, so entry 7 keeps its band value 8.
  Read(
      "[TRANSFORMATION ENTITES]\nTOLERANCE_3D=2.5e-3\nQUASIC_TO_BSPLINE=1\nQUASIS_TO_BSPLINE=2\nAJOUT_NORMALE=3\n"
      "SEUIL_COLINEARITE=nan\n[CORRESP COULEUR CATIA]\n9,8,7,6,5,4,3,\n");
  EXPECT_DOUBLE_EQ(c().tolerance_3d, 2.5e-3);
  EXPECT_EQ(c().bsplinec_to_bezier, 1);
  EXPECT_EQ(c().quasis_to_bezier, 2);
  EXPECT_DOUBLE_EQ(c().ajout_normale, 3.0);
  EXPECT_EQ(c().seuil_colinearite, 0.0);
  EXPECT_EQ(c().colour_map[0], 9);
  EXPECT_EQ(c().colour_map[6], 3);
  EXPECT_EQ(c().colour_map[7], 8);
}

TEST_F(ConfigFileTest, IntegerLists) {
  // Commas and newlines separate numbers; "2x" gives 2 and '#' ends the line, dropping 4. An empty
  // section leaves the list with count 0 and a null entries array.
  Read("[FILTRAGE LAYER]\n3,\n-7,\n12\n[FILTRAGE ENTITE]\n\n[FILTRAGE NUMERO ENTITE]\n  1, 2x,#4,\n 5\n");
  EXPECT_EQ(List(c().layer_filter), (std::vector<int>{3, -7, 12}));
  EXPECT_EQ(c().entity_filter.count, 0);
  EXPECT_EQ(c().entity_filter.entries, nullptr);
  EXPECT_EQ(List(c().entity_number_filter), (std::vector<int>{1, 2, 5}));
}

TEST_F(ConfigFileTest, MedusaNamesAndCharacterPairs) {
  // Type names are cut to five characters (LONGNAME becomes LONGN) and "--" gives no entry. Only
  // '@' lines give character pairs, so "xy=z" is skipped. TOLERANCE_ARCS 1e-9 is read as 1e-5, and
  // an unnamed FICHIER_CODEBIN stays null.
  Read(
      "[FILTRAGE TYPES MEDUSA]\nAB$1, LONGNAME,--,x%\n[TRANSFORMATION CARACTERE]\n@a=b\nxy=z\n@c=d\n"
      "[LECTURE MEDUSA]\nFICHIER_CODE_DAT=code.dat\nTOLERANCE_ARCS=1e-9\n");
  ASSERT_EQ(c().medusa_type_count, 3);
  EXPECT_STREQ(c().medusa_type_filter[0], "AB$1");
  EXPECT_STREQ(c().medusa_type_filter[1], "LONGN");
  EXPECT_STREQ(c().medusa_type_filter[2], "x%");
  ASSERT_EQ(c().character_pair_count, 2);
  EXPECT_EQ(std::string(c().character_pairs[0], 2), "ab");
  EXPECT_EQ(std::string(c().character_pairs[1], 2), "cd");
  EXPECT_STREQ(c().fichier_code_dat, "code.dat");
  EXPECT_EQ(c().fichier_codebin, nullptr);
  EXPECT_DOUBLE_EQ(c().tolerance_arcs, 1e-5);
  // A pair from a NUL could never be written back, so it is not read; a pair
  // to nothing maps to NUL.
  conf_defaults();
  // Appending '\0' as a char keeps the NUL in the std::string, where a literal would end there;
  // "@f=" then maps f to NUL.
  Read(std::string("[TRANSFORMATION CARACTERE]\n@") + '\0' + "=e\n@f=\n");
  ASSERT_EQ(c().character_pair_count, 1);
  EXPECT_EQ(std::string(c().character_pairs[0], 2), std::string("f") + '\0');
}

TEST_F(ConfigFileTest, TablesIgnoreIndexesOutsideThem) {
  // Row index 20 changes nothing (entry 19 keeps pattern 20, not the row's 1), and 99 is outside
  // the text table.
  Read(
      "[HACHURE CATIA]\n3,7,1.5,2,0.25\n20,1,1,1,1\n-1,9,9,9,9\n"
      "[GRAPHISM TEXT CATIA]\n2,5,1.5,2.5,0.5\n99,1,1,1,1\n");
  EXPECT_EQ(c().hatch_table[3].pattern, 7);
  EXPECT_DOUBLE_EQ(c().hatch_table[3].angle, 1.5);
  EXPECT_EQ(c().hatch_table[3].second, 2);
  EXPECT_DOUBLE_EQ(c().hatch_table[3].spacing, 0.25);
  EXPECT_EQ(c().hatch_table[19].pattern, 20);
  // "-1" keeps its digits only: entry 1.
  EXPECT_EQ(c().hatch_table[1].pattern, 9);
  EXPECT_EQ(c().text_graphism_table[2].font, 5);
  EXPECT_FLOAT_EQ(c().text_graphism_table[2].width, 2.5f);
}

TEST_F(ConfigFileTest, TableCountsAreCheckedBeforeTheySizeAnything) {
  // A negative MAX_COULEUR gives 0 with no colour arrays, an oversized NB_COULEUR_EPAISSEUR gives
  // 0, and later keys such as COULEUR are still read.
  Read("[ECRITURE DXF]\nMAX_COULEUR=-5\nCOULEUR=2\n[ASSOCIATION]\nNB_COULEUR_EPAISSEUR=2000000000\n");
  EXPECT_EQ(c().max_couleur, 0);
  EXPECT_EQ(c().dxf_red, nullptr);
  EXPECT_EQ(c().couleur, 2);
  EXPECT_EQ(c().nb_couleur_epaisseur, 0);
  conf_defaults();
  // Fewer lines than announced: the table holds those present.
  Read("[ECRITURE DXF]\nMAX_COULEUR=3\n1,2,3=4\n5,6,7=8\n[ASSOCIATION]\nNB_COULEUR_EPAISSEUR=1\n7=0.35\n");
  ASSERT_EQ(c().max_couleur, 2);
  EXPECT_EQ(c().dxf_blue[1], 7);
  EXPECT_EQ(c().dxf_index[1], 8);
  ASSERT_EQ(c().nb_couleur_epaisseur, 1);
  EXPECT_EQ(c().thickness_colours[0], 7);
  EXPECT_DOUBLE_EQ(c().thickness_values[0], 0.35);
}

// Seeded random files made of section names, separators and numbers: every
// reader runs to its end and the tables keep their sizes.
TEST_F(ConfigFileTest, HostileFilesAreReadSafely) {
  const char* pieces[] = {"[FILTRAGE LAYER]",
                          "[ECRITURE DXF]",
                          "[ASSOCIATION]",
                          "[HACHURE CATIA]",
                          "[GRAPHISM TEXT CATIA]",
                          "[CORRES COULEUR CATIA]",
                          "[FILTRAGE TYPES MEDUSA]",
                          "[TRANSFORMATION CARACTERE]",
                          "[LECTURE MEDUSA]",
                          "MAX_COULEUR=",
                          "NB_COULEUR_EPAISSEUR=",
                          "FICHIER_CODE_DAT=",
                          "@",
                          ",",
                          "=",
                          "#",
                          ";",
                          "\n",
                          "\n",
                          "-",
                          "99999999999",
                          "7",
                          "0.5",
                          "abc",
                          " ",
                          "\t",
                          "\r"};
  std::uint32_t seed = 12345;
  // Linear congruential step; the fixed seed makes every run build the same 200 files.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 200; ++round) {
    std::string text;
    // Up to 199 pieces, sometimes followed by up to 2999 'x' to reach the over-long line path.
    const int count = static_cast<int>(next() % 200);
    for (int i = 0; i < count; ++i) text += pieces[next() % (sizeof pieces / sizeof *pieces)];
    if (next() % 4 == 0) text += std::string(next() % 3000, 'x');
    CapturedMessages messages;
    conf_defaults();
    Read(text);
    // Each file must leave max_couleur within 0 to kConfigTableMax, a non-negative layer count and
    // type names under six characters.
    ASSERT_GE(c().max_couleur, 0);
    ASSERT_LE(c().max_couleur, kConfigTableMax);
    ASSERT_GE(c().layer_filter.count, 0);
    for (int k = 0; k < c().medusa_type_count; ++k) ASSERT_LT(std::strlen(c().medusa_type_filter[k]), 6u);
  }
}

TEST_F(ConfigFileTest, EurekaSectionAlone) {
  // Only the Eureka section is read; its writer emits just that section after a blank line, with
  // unread fields at 0.
  Read("[EUREKA CONF]\nCLOSE_BOUNDARIES=1\nSURFACES=2\nDEBUG=3\n");
  EXPECT_EQ(c().frontiere_catia, 1);
  EXPECT_EQ(c().surfaces, 2);
  EXPECT_EQ(c().debug, 3);
  std::FILE* f = std::fopen(folder_.Path("eureka.qfg").c_str(), "w+");
  set_config_file(f);
  write_config_eureka();
  set_config_file(nullptr);
  std::rewind(f);
  std::string text;
  for (int ch; (ch = std::getc(f)) != EOF;) text.push_back(static_cast<char>(ch));
  std::fclose(f);
  EXPECT_EQ(text,
            "\n[EUREKA CONF]\nCLOSE_BOUNDARIES=1\nDELETE_BLANK=0\nDEBUG=3\nCREATE_SOLID=0\nTRANSFERT_LAYER=0\n"
            "SURFACES=2\nFILAIRE=0\nSOLID=0\n");
}

TEST_F(ConfigFileTest, MissingFileLeavesTheRecord) {
  // With no file set, reading changes nothing: discretisation keeps its default 50.
  set_config_file(nullptr);
  read_config_everything();
  EXPECT_EQ(c().discretisation, 50);
}

// Sets every field the file can carry to a value other than its default.
void Scramble(conf_record& c) {
  // Each int field gets its own value counting up from 3, so briva, ninth in the list, gets 11, as
  // the round trip checks.
  int k = 3;
  for (int* f : {&c.draw,
                 &c.faces,
                 &c.surfaces,
                 &c.filaire,
                 &c.solid,
                 &c.ordinate,
                 &c.oldentity2d,
                 &c.visibility,
                 &c.briva,
                 &c.line_property,
                 &c.text_explode,
                 &c.camx_2d,
                 &c.offset_to_surface,
                 &c.dim_to_gset,
                 &c.ellipse_to_polyline,
                 &c.texte_tombril,
                 &c.convert_plan_to_bspline,
                 &c.rgb_color,
                 &c.euclid_108,
                 &c.bsplinec_to_bezier,
                 &c.quasis_to_bezier,
                 &c.taille_max,
                 &c.nb_decimale,
                 &c.choix_model,
                 &c.version,
                 &c.batch,
                 &c.hatchfirst,
                 &c.solid_to_bounded,
                 &c.debug,
                 &c.transfert_layer,
                 &c.recup_format,
                 &c.html,
                 &c.couleur,
                 &c.lt_form,
                 &c.flatten,
                 &c.super_clump,
                 &c.blanc_noir,
                 &c.rapport_detaille,
                 &c.activate,
                 &c.layer_other_entities,
                 &c.catia_volume,
                 &c.div_2d,
                 &c.nb_pts_max_discret})
    *f = k++;
  // Values such as 1/3 and 2e-300 come back unchanged only if the writer keeps enough digits.
  c.weight = 0.123456789012345;
  c.rapport_hl_text = 1.0 / 3.0;
  c.tolerance_3d = 1.25e-11;
  c.ajout_normale = 4.0;
  c.tol_colinea = 2e-300;
  c.dxf_rapport_hl_text = 0.1;
  c.lc_weight = 7.5;
  c.tolerance_arcs = 0.003;
  c.colour_map[6] = 11;
  c.hatch_table[5] = {6, 0.5, 3, 1.75};
  c.text_graphism_table[4] = {2, 1.5f, 0.25f, 0.75f};
  std::snprintf(c.nom_cartouche, sizeof c.nom_cartouche, "CARTOUCHE_A4");
}

TEST_F(ConfigFileTest, WrittenFileReadsBackEveryField) {
  // Lists and tables the file holds, set through the reader itself.
  std::string lists = "[FILTRAGE LAYER]\n";
  for (int i = 0; i < 40; ++i) lists += std::to_string(i % 2 ? -i : i) + ",";
  lists +=
      "99\n[FILTRAGE ENTITE]\n1,2\n[FILTRAGE TYPES MEDUSA]\nAB,CD\n[TRANSFORMATION CARACTERE]\n@a=b\n"
      "[LECTURE MEDUSA]\nFICHIER_CODEBIN=bin.dat\n[ECRITURE DXF]\nMAX_COULEUR=2\n1,2,3=4\n5,6,7=8\n"
      "[ASSOCIATION]\nNB_COULEUR_EPAISSEUR=1\n3=0.7\n";
  Read(lists);
  Scramble(c());
  const std::string first = Written();
  // The writer spells the colour section "[CORRES COULEUR CATIA]" and writes BSPLINEC_TO_BEZIER,
  // and the reader takes both back.
  ASSERT_NE(first.find("[CORRES COULEUR CATIA]"), std::string::npos);
  ASSERT_NE(first.find("BSPLINEC_TO_BEZIER="), std::string::npos);
  // Reset to defaults before reading back, so each field checked below comes from the written
  // file; the second write must equal the first, so any field lost or altered shows up as a
  // difference.
  conf_defaults();
  Read(first);
  EXPECT_EQ(c().briva, 11);
  EXPECT_DOUBLE_EQ(c().tolerance_3d, 1.25e-11);
  EXPECT_EQ(c().colour_map[6], 11);
  EXPECT_DOUBLE_EQ(c().hatch_table[5].spacing, 1.75);
  EXPECT_EQ(c().layer_filter.count, 41);
  EXPECT_STREQ(c().nom_cartouche, "CARTOUCHE_A4");
  // The whole record, written again, gives the same file.
  EXPECT_EQ(Written(), first);
}

}  // namespace
}  // namespace ov
