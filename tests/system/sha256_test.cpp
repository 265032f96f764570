// SHA-256 digests against the standard test vectors.
#include "system/sha256.h"
#include "support/table_case.h"

#include <QCryptographicHash>
#include <QList>

#include <gtest/gtest.h>

namespace {

using kalendra_test::PrintTo;

struct DigestCase {
    const char *name;
    QByteArray input;
    QList<qsizetype> splits;  // where the input is cut into pieces
    const char *hex;
};

class Sha256Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256Digest, MatchesTheStandardVectorsInAnyPieces)
{
    const DigestCase &c = GetParam();
    Sha256 hash;
    qsizetype from = 0;
    for (qsizetype cut : c.splits) {
        hash.addData(c.input.mid(from, cut - from));
        from = cut;
    }
    hash.addData(c.input.mid(from));
    EXPECT_EQ(hash.hexResult(), QByteArray(c.hex));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256Digest,
    ::testing::Values(
        DigestCase{"Empty", QByteArray(), {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", QByteArray("abc"), {}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"TwoBlocksInPieces", QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), {1, 1, 55},
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"MillionAs", QByteArray(1000000, 'a'), {4096, 500000},
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    caseName<DigestCase>);

TEST(Sha256Result, IsGivenOnceAndNeverAfter)
{
    Sha256 hash;
    hash.addData(QByteArray("abc"));
    const auto digest = hash.result();
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, QCryptographicHash::hash("abc", QCryptographicHash::Sha256));
    // A finished hash has no digest of what comes later, nor a second one.
    hash.addData(QByteArray("more"));
    EXPECT_FALSE(hash.result());
    EXPECT_FALSE(hash.hexResult());
}

}  // namespace
