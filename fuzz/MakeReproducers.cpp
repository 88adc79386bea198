// Writes the reproducers that are cheaper to make than to keep: inputs of shapes that once stopped
// or stalled a reader, each named <target>-<what it once did>. With a second folder, it also copies
// the kept reproducers there (fuzz/repro/<target>-*), so that every target's reproducers lie in one
// folder <out>/<target>/.
//
//   make_reproducers <out-folder> [<kept-reproducer-folder>]
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_out;

void write(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream(dir / (target + "-" + name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string repeat(const std::string& piece, int count)
{
    std::string out;
    out.reserve(piece.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// ---- settings XML ----

const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Qorva>\n";

void settingsXml()
{
    // Write-back of a key with 40,000 levels: indentation grew with the square of the depth and
    // the writer allocated past 2 GB, then ended the process from the destructor.
    write("settings_xml", "slash-group-name-2gib-write-back.xml",
          std::string(kXmlHead) + "<group name=\"" + std::string(40000, '/') + "\"><item a=\"1\"/></group>\n</Qorva>\n");
    // The same through an array index.
    write("settings_xml", "slash-array-index-write-back.xml",
          std::string(kXmlHead) + "<array name=\"a\" size=\"1\"><aitem idx=\"" + std::string(40000, '/')
              + "\" v=\"1\"/></array>\n</Qorva>\n");
    // 10,000 nested groups each holding an item: every item rebuilt the whole path (4 s, 642 MB).
    std::string nested = kXmlHead;
    for (int i = 0; i < 10000; ++i)
        nested += "<group name=\"g\"><item i=\"1\"/>";
    nested += repeat("</group>", 10000) + "\n</Qorva>\n";
    write("settings_xml", "nested-groups-items-4s-642mb.xml", nested);
    // One element with 80,000 attributes: the XML reader compared them pairwise (18 s).
    std::string attributes = std::string(kXmlHead) + "<item";
    for (int i = 0; i < 80000; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    attributes += "/>\n</Qorva>\n";
    write("settings_xml", "80k-attributes-18s.xml", attributes);
    // Entities declared in a document type would expand inside the reader.
    write("settings_xml", "doctype-entities-expanded.xml",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE Qorva [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
          "<Qorva><item x=\"&b;&b;&b;&b;\"/></Qorva>\n");
}

// ---- ICC profiles ----

void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xFF);
}

uint32_t sig(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}

// A display RGB profile whose directory holds `count` entries made by `entry`, followed by `body`.
template <class Entry>
std::string profile(int count, Entry entry, const std::string& body)
{
    const size_t bodyAt = 128 + 4 + 12 * size_t(count);
    std::string p(bodyAt, '\0');
    put32(p, 4, sig("QORV"));
    put32(p, 8, 0x02100000);
    put32(p, 12, sig("mntr"));
    put32(p, 16, sig("RGB "));
    put32(p, 20, sig("XYZ "));
    put32(p, 36, sig("acsp"));
    put32(p, 68, 0x0000F6D6);
    put32(p, 72, 0x00010000);
    put32(p, 76, 0x0000D32D);
    put32(p, 128, uint32_t(count));
    for (int i = 0; i < count; ++i) {
        uint32_t s = 0, size = 0;
        entry(i, s, size);
        put32(p, 132 + 12 * size_t(i), s);
        put32(p, 136 + 12 * size_t(i), uint32_t(bodyAt));
        put32(p, 140 + 12 * size_t(i), size);
    }
    p += body;
    put32(p, 0, uint32_t(p.size()));
    return p;
}

void iccProfile()
{
    // 10,000 unknown signatures, all pointing at one 1 MB blob: each entry got its own copy (3.4 GB).
    const std::string blob = "blob" + std::string((1 << 20) - 4, 'x');
    write("icc_profile", "10k-unknown-tags-one-blob-3gib.icc",
          profile(
              10000,
              [&](int i, uint32_t& s, uint32_t& size) {
                  s = sig("zz00") + uint32_t(i);
                  size = uint32_t(blob.size());
              },
              blob));
    // 10,000 rTRC entries pointing at one curve of 65,535 entries: read 10,000 times (15.8 s).
    std::string curve(12 + 2 * 65535, '\0');
    put32(curve, 0, sig("curv"));
    put32(curve, 8, 65535);
    for (size_t i = 0; i < 65535; ++i) {
        curve[12 + 2 * i] = char(i >> 8);
        curve[13 + 2 * i] = char(i & 0xFF);
    }
    write("icc_profile", "10k-trc-entries-one-curve-16s.icc",
          profile(
              10000,
              [&](int, uint32_t& s, uint32_t& size) {
                  s = sig("rTRC");
                  size = uint32_t(curve.size());
              },
              curve));
    // 10,000 unknown entries over overlapping stretches of one blob: no two share their bytes.
    write("icc_profile", "10k-unknown-tags-overlapping.icc",
          profile(
              10000,
              [&](int i, uint32_t& s, uint32_t& size) {
                  s = sig("zz00") + uint32_t(i);
                  size = uint32_t(blob.size()) - uint32_t(i);
              },
              blob));
}

// ---- option-set texts ----

void optionSet()
{
    // 50,000 distinct ids: every setter looked through the whole list (3.5 s).
    std::string many = "name{=}Many{;}version{=}1.1";
    for (int i = 0; i < 50000; ++i)
        many += "{;}" + std::to_string(i) + "{=}1";
    write("option_set", "50k-ids-3s.txt", many);
    // Ids that are no number in range read as 0, -1 or INT_MIN.
    write("option_set", "ids-out-of-range.txt",
          "name{=}A{;}version{=}1.1{;}abc{=}1{;}-5{=}2{;}99999999999{=}3{;}4294967295{=}4{;}2147483648{=}5");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out-folder> [<kept-reproducer-folder>]\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    fs::create_directories(g_out);
    settingsXml();
    iccProfile();
    optionSet();
    if (argc > 2 && fs::is_directory(argv[2])) {
        for (const auto& entry : fs::directory_iterator(argv[2])) {
            const std::string name = entry.path().filename().string();
            const size_t dash = name.find('-');
            if (!entry.is_regular_file() || dash == std::string::npos || dash == 0)
                continue;
            const fs::path dir = g_out / name.substr(0, dash);
            fs::create_directories(dir);
            fs::copy_file(entry.path(), dir / name, fs::copy_options::overwrite_existing);
        }
    }
    return 0;
}
