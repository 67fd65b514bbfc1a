#include "core/ZValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Utf8(const ZString& text) { return text.ToUtf8(); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Row {
  double value;
  const char* text;
};

void ExpectTable(const char* name, ZString (*format)(double), std::initializer_list<Row> rows) {
  for (const Row& row : rows)
    EXPECT_EQ(Utf8(format(row.value)), row.text) << name << "(" << row.value << ")";
}

TEST(ZValueTexts, Times) {
  ExpectTable("FormatTimeMs", FormatTimeMs,
              {{0.0123, "12 ms"},
               {0.00123, "1.2 ms"},
               {0.000123, "0.12 ms"},
               {0.0000123, "0.012 ms"},
               {-0.5, "-500 ms"},
               {2.5, "2500 ms"},
               {0.0, "0 ms"},
               {5e-11, "0 ms"},
               {4e-10, "0 ms"},
               {-4e-10, "0 ms"},
               // The decimals go by the number as shown, so that it reads back in its tier.
               {0.009996, "10 ms"},
               {0.0009996, "1.0 ms"},
               {0.00009996, "0.10 ms"}});
  struct Label {
    int32_t ms;
    bool preferMs;
    const char* text;
  };
  for (const Label& l :
       {Label{0, false, "0 s"}, Label{0, true, "0 s"}, Label{2000, true, "2 s"},
        Label{250, true, "250ms"}, Label{250, false, "0,25"}, Label{1500, false, "1,5"},
        Label{1050, false, "1,05"}, Label{1005, false, "1,005"}, Label{1500, true, "1500ms"},
        Label{-1500, false, "-1,5"}, Label{-250, false, "-0,25"}}) {
    EXPECT_EQ(Utf8(FormatSecondsLabel(l.ms, l.preferMs)), l.text) << l.ms << " " << l.preferMs;
  }
}

TEST(ZValueTexts, PercentsAndGains) {
  ExpectTable("FormatPercent", FormatPercent,
              {{0.5, "50.0%"},
               {0.005, "0.50%"},
               {-0.25, "-25.0%"},
               {0.0, "0.00%"},
               {0.009996, "1.0%"},
               {-0.009996, "-1.0%"},
               {0.0099, "0.99%"},
               {-0.0099, "-0.99%"},
               {0.01, "1.0%"},
               {-0.01, "-1.0%"},
               {-0.00001, "0.00%"}});
  ExpectTable("FormatPercentSigned", FormatPercentSigned,
              {{0.5, "+50.0%"},
               {0.0, "0.00%"},
               {0.005, "+0.50%"},
               {0.009996, "+1.0%"},
               {0.01, "+1.0%"},
               {-0.5, "-50.0%"}});
  ExpectTable("FormatGainDb", FormatGainDb,
              {{1.0, "0.00 dB"},
               {0.5, "-6.02 dB"},
               {0.1, "-20.0 dB"},
               {2.0, "6.02 dB"},
               {10.0, "20.0 dB"},
               {0.0, "silence"},
               {-1.0, "silence"},
               {std::pow(10.0, -9.996 / 20.0), "-10.0 dB"},
               {std::pow(10.0, -0.004 / 20.0), "0.00 dB"},
               {kNaN, "silence"}});
  ExpectTable("FormatGainDbValue", FormatGainDbValue,
              {{0.5, "-6.02"}, {0.1, "-20.0"}, {0.0, "-inf"}, {kNaN, "-inf"}});
}

TEST(ZValueTexts, Frequencies) {
  ExpectTable("FormatFrequency", FormatFrequency,
              {{440.0, "440.0 Hz"},
               {1000.0, "1000 Hz"},
               {12345.0, "12.3 kHz"},
               {10000.0, "10.0 kHz"},
               {0.5, "0.5000 Hz"},
               {5.0, "5.000 Hz"},
               {50.0, "50.00 Hz"},
               {999.99999999999, "1000 Hz"},
               {-440.0, "-440.0 Hz"},
               {0.0, "0 Hz"},
               {0.00002, "0 Hz"},
               {0.99996, "1.000 Hz"},
               {9999.6, "10.0 kHz"}});
  struct Parse {
    const char* text;
    double hertz;
  };
  for (const Parse& p : {Parse{"1.5kHz", 1500.0}, Parse{"1.5 KHZ", 1500.0}, Parse{"440 Hz", 440.0},
                         Parse{"2,5 khz", 2500.0}, Parse{"abc", 0.0}}) {
    EXPECT_DOUBLE_EQ(ParseFrequencyText(ZString::FromCString(p.text)), p.hertz) << p.text;
  }
}

TEST(ZValueTexts, NotesAndCents) {
  struct MidiRow {
    int32_t note;
    const char* text;
  };
  for (const MidiRow& r : {MidiRow{60, "C4"}, MidiRow{69, "A4"}, MidiRow{0, "C-1"},
                           MidiRow{70, "A#4"}, MidiRow{127, "G9"}, MidiRow{-1, "B-2"}}) {
    EXPECT_EQ(Utf8(NoteNameFromMidi(r.note)), r.text) << r.note;
  }
  ExpectTable("NoteNameFromFrequency", NoteNameFromFrequency,
              {{440.0, "A4"},
               {261.63, "C4"},
               {27.5, "A0"},
               {4186.01, "C8"},
               {8.18, "C-1"},
               {0.0, ""},
               {-5.0, ""},
               {kNaN, ""},
               {1e-300, ""}});
  ExpectTable("FormatCents", FormatCents,
              {{445.0, "+20 cents"}, {440.0, "0 cents"}, {435.0, "-20 cents"}, {0.0, ""}});
  ExpectTable(
      "NoteNameWithCents", NoteNameWithCents,
      {{445.0, "A4 (+20 cents)"}, {440.0, "A4 (0 cents)"}, {254.0, "B3 (+49 cents)"}, {0.0, ""}});
}

TEST(ZValueTexts, PanAndPhase) {
  ExpectTable("FormatPan", FormatPan,
              {{0.0, "center"},
               {0.25, "25% right"},
               {-1.0, "100% left"},
               {0.004, "0% right"},
               {-0.006, "1% left"},
               {kNaN, "center"}});
  ExpectTable("FormatPhase", FormatPhase,
              {{0.25, "90\u00b0 (25.0%)"},
               {0.0, "0\u00b0 (0%)"},
               {-0.5, "-180\u00b0 (-50.0%)"},
               {1.0, "360\u00b0 (100.0%)"},
               {1e-5, "0\u00b0 (0%)"},
               {0.0005, "0\u00b0 (0.1%)"}});
}

}  // namespace
