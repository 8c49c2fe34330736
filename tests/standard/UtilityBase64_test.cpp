/*
 * Checks the Base64 encoder and decoder on known pairs, on damaged input and on a round trip
 * through all byte values. Decode allocates its result and hands over ownership, so the tests
 * receive it in a Decoded object that frees it. Two lower-level helpers, the search for the next
 * valid character and the array resize, are tested directly at the end.
 */
#include "standard/Utility.h"

#include <gtest/gtest.h>

#include <memory>

namespace utility_base64_test {

namespace {

// Owns the buffer Decode hands out.
struct Decoded
{
    // Has to be null or come from new[], since the destructor uses delete[].
    unsigned char *data = nullptr;
    // Starts at -1, so a check for length 0 proves that Decode wrote the value.
    int length = -1;
    ~Decoded() { delete[] data; }
    std::string text() const { return data ? std::string(reinterpret_cast<char *>(data), size_t(length)) : ""; }
};

TEST(Base64, EncodeAddsPaddingAndOneLineFeed)
{
    struct Case
    {
        const char *plain;
        const char *encoded;
    };
    const Case cases[] = {{"", "\n"}, {"f", "Zg==\n"}, {"fo", "Zm8=\n"}, {"foo", "Zm9v\n"}, {"foobar", "Zm9vYmFy\n"}};
    for (const Case &c : cases) {
        std::string out = "old";
        ASSERT_TRUE(Utility::Encode(reinterpret_cast<const unsigned char *>(c.plain), int(strlen(c.plain)), out));
        EXPECT_EQ(out, c.encoded) << c.plain;
    }
    // A negative length is refused before the output is touched, whereas a successful call
    // replaces the old text.
    std::string untouched = "old";
    EXPECT_FALSE(Utility::Encode(reinterpret_cast<const unsigned char *>("x"), -1, untouched));
    EXPECT_EQ(untouched, "old");
}

TEST(Base64, DecodeIsLenient)
{
    struct Case
    {
        const char *encoded;
        bool ok;
        const char *plain;
    };
    // In "Zg=x=" the values are 25, 32 and 49, as bits 011001 100000 110001. They yield the bytes
    // 0x66 ("f") and 0x0C, and the last "=" then ends the text.
    const Case cases[] = {
        {"Zm9v\n", true, "foo"},
        {"Zg==", true, "f"},
        {"Zm8=", true, "fo"},
        {"Zm 9v\r\nYm\xC3"
         "Fy",
         true, "foobar"},         // blanks, line ends, high bytes skipped
        {"Zm*9v", true, "foo"},   // characters outside the alphabet skipped
        {"=Zm9v", true, "foo"},   // early fill characters skipped
        {"Zg=x=", true, "f\x0c"}, // a lone "=" after two values is skipped
        {"Zm8=Zm9v", true, "fo"}, // fill after three values ends the text
        {"Zg", false, ""},        // leftover bits without the fill
        {"Zm9vY", false, ""},
        {" \n \n", true, ""},
        {"", true, ""},
    };
    for (const Case &c : cases) {
        Decoded d;
        EXPECT_EQ(Utility::Decode(c.encoded, d.data, d.length), c.ok) << c.encoded;
        EXPECT_EQ(d.text(), c.plain) << c.encoded;
        // Failure and an empty result look the same in data and length; only the return value
        // tells them apart.
        if (!c.ok || std::string(c.plain).empty()) {
            EXPECT_EQ(d.data, nullptr) << c.encoded;
            EXPECT_EQ(d.length, 0) << c.encoded;
        }
    }
}

TEST(Base64, RoundTripOfEveryByteValue)
{
    std::string bytes;
    // 256 is 85 groups of three and one byte more, so this also covers the padded ending, and the
    // zero byte shows that lengths are used instead of a terminator.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    std::string encoded;
    ASSERT_TRUE(Utility::Encode(reinterpret_cast<const unsigned char *>(bytes.data()), int(bytes.size()), encoded));
    Decoded d;
    d.data = new unsigned char[4]; // an old buffer is released by Decode
    ASSERT_TRUE(Utility::Decode(encoded, d.data, d.length));
    EXPECT_EQ(d.text(), bytes);
}

TEST(Base64, HelpersFindValidCharactersAndResize)
{
    // The last argument says how many valid characters to pass over first. The fill character
    // counts as valid, the blank, line feed and "*" do not, and -1 means that too few are left.
    const unsigned char text[] = " \nA*=b";
    EXPECT_EQ(Utility::binascii_find_valid(text, 6, 0), 'A');
    EXPECT_EQ(Utility::binascii_find_valid(text, 6, 1), '=');
    EXPECT_EQ(Utility::binascii_find_valid(text, 6, 2), 'b');
    EXPECT_EQ(Utility::binascii_find_valid(text, 6, 3), -1);

    // Growing keeps the old bytes and sets the new ones to zero; shrinking keeps the front. The
    // buffer may be replaced on the way, so only the updated pointer is used and freed.
    unsigned char *buffer = new unsigned char[3]{1, 2, 3};
    Utility::ArrayResize(buffer, 3, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 5), std::string("\x01\x02\x03\0\0", 5));
    Utility::ArrayResize(buffer, 5, 2);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    delete[] buffer;
}

} // namespace

} // namespace utility_base64_test
