// vector_test.cpp - the directed vectors of vectors/arith.txt, each run
// through the component and through the reference model, so that a fault
// in either one shows.
#include <fstream>
#include <sstream>
#include <string>

#include "math/real48/real48.h"
#include "tests/real48/test_util.h"

namespace {

// Reads a text file of operations, operands and recorded results into a list, then checks each
// entry twice: the observed library operation and the model's own must both match the recorded
// result. The whole file is parsed before the first operation runs. Each entry keeps its line
// number, so a failure in either phase points back into the file.
struct Vector {
    int line;
    std::string op;
    refmodel::Real x, y;
    refmodel::Outcome expected;
};

std::vector<Vector> load() {
    std::vector<Vector> out;
    std::ifstream in(QV_REAL48_VECTORS);
    EXPECT_TRUE(in.good()) << "cannot read " << QV_REAL48_VECTORS;
    std::string text;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        std::string op, x, y, r;
        fields >> op >> x >> y >> r;
        Vector v{line, op, {}, {}, {0, qv::real48::kZero}};
        bool ok = refmodel::parse_hex(x, v.x) && refmodel::parse_hex(y, v.y);
        // Four characters starting with E are an expected error: E205 stores error 205 and leaves
        // the value at zero. Anything else must parse as hex bytes and keeps error 0.
        if (r.size() == 4 && r[0] == 'E')
            v.expected.error = std::stoi(r.substr(1));
        else
            ok = ok && refmodel::parse_hex(r, v.expected.value);
        EXPECT_TRUE(ok) << "line " << line << ": " << text;
        out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(Real48Vectors, DirectedBinaryCases) {
    std::vector<Vector> vectors = load();
    // Without this lower bound, an unreadable or truncated file would leave the loop with little
    // or nothing to compare and the test could still pass.
    EXPECT_GT(vectors.size(), 40u);
    for (const Vector &v : vectors) {
        refmodel::Outcome got, model;
        if (v.op == "add") {
            got = refmodel::observe_add(v.x, v.y);
            model = refmodel::add(v.x, v.y);
        } else if (v.op == "sub") {
            got = refmodel::observe_sub(v.x, v.y);
            model = refmodel::sub(v.x, v.y);
        } else if (v.op == "mul") {
            got = refmodel::observe_mul(v.x, v.y);
            model = refmodel::mul(v.x, v.y);
        } else if (v.op == "div") {
            got = refmodel::observe_div(v.x, v.y);
            model = refmodel::div(v.x, v.y);
        } else {
            ADD_FAILURE() << "line " << v.line << ": unknown op " << v.op;
            continue;
        }
        EXPECT_TRUE(refmodel::same(got, v.expected))
            << "line " << v.line << ": " << v.op << " " << refmodel::hex(v.x) << ", "
            << refmodel::hex(v.y) << " gave " << refmodel::show(got) << ", expected "
            << refmodel::show(v.expected);
        EXPECT_TRUE(refmodel::same(model, v.expected))
            << "line " << v.line << ": the model gave " << refmodel::show(model);
    }
}
