// A damaged data file, found once the display has started: the program ends
// with the loader's lines and exit code 1, through the display's own ending,
// so the display shuts down first and its final shot is written.
#include <gtest/gtest.h>

#include <string>

#include "data/directory.h"
#include "support/run_program.h"

namespace {

class DamagedData : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("vireo-damaged"); }
    void TearDown() override { remove_tree(dir); }
    std::string dir;
};

TEST_F(DamagedData, EndsWithTheLoadersLinesAfterTheDisplayShutsDown) {
    const std::string intact = read_file(out_dir() + "/47demo.dat");
    ASSERT_EQ(intact.size(), DATA_FILE_LENGTH);
    const struct {
        const char* name;
        std::string file;
        const char* out;
    } cases[] = {
        {"cut inside the first script", intact.substr(0, script_item_offset(0) + 10),
         "\nGET_SCRIPT: Program exit.\nMismatch in number of script bytes."},
        {"every picture and screen overwritten",
         std::string(script_item_offset(0), '\xff') + intact.substr(script_item_offset(0)),
         "\n\nFETCH_BITMAP: Program exit.\nError with file 47DEMO.DAT"},
    };
    for (const auto& c : cases) {
        for (const char* machine : {"pc", "handheld"}) {
            write_file(dir + "/47demo.dat", c.file);
            const std::string shot = dir + "/final-" + machine + ".png";
            RunOptions o;
            o.cwd = dir;
            o.env = {{"VIREO_MACHINE", machine}, {"VIREO_CLOCK", "virtual"},
                     {"VIREO_FINAL_SHOT", shot}};
            RunResult r = run_program(demo_program(), o);
            EXPECT_EQ(r.exit_code, 1) << c.name << ", " << machine;
            EXPECT_EQ(r.out, c.out) << c.name << ", " << machine;
            EXPECT_TRUE(file_exists(shot)) << c.name << ", " << machine;
        }
    }
}

}  // namespace
