// Movie user data and QT atom containers: flattening, reading back, and damaged bytes.
#include "ApiSupport.h"

#include <gtest/gtest.h>

using namespace qttest;

namespace {

// Lets std::unique_ptr call DisposeUserData when the owner goes out of scope, so each record is
// disposed even when an ASSERT leaves the test early.
struct UserDataDeleter {
    void operator()(UserDataRecord* u) const { DisposeUserData(u); }
};
using OwnedUserData = std::unique_ptr<UserDataRecord, UserDataDeleter>;

// u starts as nullptr, so the returned owner holds null unless NewUserData stores a record; the
// call's error code is not looked at.
OwnedUserData newUserData()
{
    UserData u = nullptr;
    NewUserData(&u);
    return OwnedUserData(u);
}

// Three items of two types are added, with the second "abcd" after "wxyz". Each flattens to an
// 8-byte header (a 4-byte size, then the type) plus its data: 8 + 3 = 11 for each "abcd" and 8 + 0
// = 8 for the empty "wxyz", hence 11 + 8 + 11.
TEST(UserData, FlattensAndReadsBack)
{
    OwnedUserData u = newUserData();
    OwnedHandle a = handleOf(std::vector<uint8_t>{1, 2, 3});
    OwnedHandle b = handleOf(std::vector<uint8_t>{});
    AddUserData(u.get(), a.get(), fourCC("abcd"));
    AddUserData(u.get(), b.get(), fourCC("wxyz"));
    AddUserData(u.get(), a.get(), fourCC("abcd"));
    // The empty handle is what PutUserDataIntoHandle fills; its size afterwards is the flattened
    // length.
    OwnedHandle flat(NewHandle(0));
    ASSERT_EQ(PutUserDataIntoHandle(u.get(), flat.get()), noErr);
    EXPECT_EQ(GetHandleSize(flat.get()), 11 + 8 + 11);
    UserData back = nullptr;
    ASSERT_EQ(NewUserDataFromHandle(flat.get(), &back), noErr);
    // The owner takes over disposal, while the raw back pointer stays in use for the calls below.
    OwnedUserData owned(back);
    EXPECT_EQ(CountUserDataType(back, fourCC("abcd")), 2);
    // Each type is listed once, in order of first appearance, even though the two "abcd" items are
    // not next to each other; 0 asks for the first type, and 0 comes back after the last.
    EXPECT_EQ(GetNextUserDataType(back, 0), long(fourCC("abcd")));
    EXPECT_EQ(GetNextUserDataType(back, fourCC("abcd")), long(fourCC("wxyz")));
    EXPECT_EQ(GetNextUserDataType(back, fourCC("wxyz")), 0);
    OwnedHandle item(NewHandle(0));
    // Item indexes are 1-based within a type: 2 is the second "abcd" item, and 3 is past the count
    // of 2, so it is not found.
    ASSERT_EQ(GetUserData(back, item.get(), fourCC("abcd"), 2), noErr);
    EXPECT_EQ(bytesOf(item.get()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(GetUserData(back, item.get(), fourCC("abcd"), 3), userDataItemNotFound);
    ASSERT_EQ(RemoveUserData(back, fourCC("abcd"), 1), noErr);
    EXPECT_EQ(CountUserDataType(back, fourCC("abcd")), 1);
}

// The handle starts at 5 bytes, so a size of 0 afterwards shows the flattened data replaces the
// handle's contents rather than being appended.
TEST(UserData, EmptyFlattensToNothing)
{
    OwnedUserData u = newUserData();
    OwnedHandle flat(NewHandle(5));
    ASSERT_EQ(PutUserDataIntoHandle(u.get(), flat.get()), noErr);
    EXPECT_EQ(GetHandleSize(flat.get()), 0);
    UserData back = nullptr;
    ASSERT_EQ(NewUserDataFromHandle(flat.get(), &back), noErr);
    OwnedUserData owned(back);
    EXPECT_EQ(GetNextUserDataType(back, 0), 0);
}

// Each item begins with a 4-byte big-endian size that includes the 8-byte header. The damaged
// sizes are 4, below the header; 20, past the 9 bytes there; and 9, leaving 3 bytes that are
// neither an item nor a zero word.
TEST(UserData, DamagedBytesAreRefused)
{
    const std::vector<std::vector<uint8_t>> damaged = {
        {0, 0, 0, 4, 'a', 'b', 'c', 'd'},             // smaller than its header
        {0, 0, 0, 20, 'a', 'b', 'c', 'd', 1},         // beyond the bytes
        {0, 0, 0, 9, 'a', 'b', 'c', 'd', 1, 0, 0, 0}, // a stray tail
    };
    for (const auto& bytes : damaged) {
        OwnedHandle h = handleOf(bytes);
        // Only the error code is checked; u is seeded with a non-null value and not used
        // afterwards.
        UserData u = reinterpret_cast<UserData>(1);
        EXPECT_EQ(NewUserDataFromHandle(h.get(), &u), invalidAtomErr);
    }
    // A zero word after the last item is accepted, as some writers put one.
    OwnedHandle terminated = handleOf(std::vector<uint8_t>{0, 0, 0, 9, 'a', 'b', 'c', 'd', 7, 0, 0, 0, 0});
    UserData u = nullptr;
    EXPECT_EQ(NewUserDataFromHandle(terminated.get(), &u), noErr);
    // u is disposed by hand rather than owned, because the next line disposes it a second time and
    // checks the error.
    DisposeUserData(u);
    EXPECT_EQ(DisposeUserData(u), paramErr); // once only
}

// Both texts are added to item 1 of one type, with regions 0 and 7. Index 3 does not exist, so
// that add fails, and the type still counts a single item holding both texts.
TEST(UserData, TextItemsByRegion)
{
    OwnedUserData u = newUserData();
    OwnedHandle english = handleOf(std::vector<uint8_t>{'L', 'a', 'k', 'e'});
    OwnedHandle swedish = handleOf(std::vector<uint8_t>{'S', 'j', 'o'});
    ASSERT_EQ(AddUserDataText(u.get(), english.get(), kUserDataTextFullName, 1, 0), noErr);
    ASSERT_EQ(AddUserDataText(u.get(), swedish.get(), kUserDataTextFullName, 1, 7), noErr);
    EXPECT_EQ(AddUserDataText(u.get(), swedish.get(), kUserDataTextFullName, 3, 0), userDataItemNotFound);
    EXPECT_EQ(CountUserDataType(u.get(), kUserDataTextFullName), 1);
    OwnedHandle text(NewHandle(0));
    ASSERT_EQ(GetUserDataText(u.get(), text.get(), kUserDataTextFullName, 1, 7), noErr);
    EXPECT_EQ(bytesOf(text.get()), (std::vector<uint8_t>{'S', 'j', 'o'}));
    OwnedHandle raw(NewHandle(0));
    GetUserData(u.get(), raw.get(), kUserDataTextFullName, 1);
    // The item stores each text in the order added, as a 2-byte length, a 2-byte region, then its
    // bytes: 0,4,0,0 followed by "Lake", and 0,3,0,7 followed by "Sjo".
    EXPECT_EQ(bytesOf(raw.get()), (std::vector<uint8_t>{0, 4, 0, 0, 'L', 'a', 'k', 'e', 0, 3, 0, 7, 'S', 'j', 'o'}));
}

TEST(AtomContainer, InsertFindAndCopy)
{
    QTAtomContainer container = nullptr;
    ASSERT_EQ(QTNewAtomContainer(&container), noErr);
    QTAtom parent = 0;
    // kParentAtomIsContainer as the parent puts "sptl" at the top level; it gets no data, only
    // children.
    ASSERT_EQ(QTInsertChild(container, kParentAtomIsContainer, fourCC("sptl"), 0, 0, 0, nullptr, &parent), noErr);
    uint32_t value = 0x01020304;
    QTAtom leaf = 0;
    ASSERT_EQ(QTInsertChild(container, parent, fourCC("qual"), 7, 0, 4, &value, &leaf), noErr);
    // A second child with the same type and ID under the same parent is refused.
    EXPECT_EQ(QTInsertChild(container, parent, fourCC("qual"), 7, 0, 4, &value, nullptr), duplicateAtomTypeAndIDErr);
    // Atoms move as the container grows: find them again.
    parent = QTFindChildByIndex(container, kParentAtomIsContainer, fourCC("sptl"), 1, nullptr);
    ASSERT_NE(parent, 0);
    short index = 0;
    // index receives the 1-based position of the found atom among the parent's children of that
    // type.
    leaf = QTFindChildByID(container, parent, fourCC("qual"), 7, &index);
    ASSERT_NE(leaf, 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(QTCountChildrenOfType(container, parent, fourCC("qual")), 1);
    uint32_t copy = 0;
    long actual = 0;
    ASSERT_EQ(QTCopyAtomDataToPtr(container, leaf, false, 4, &copy, &actual), noErr);
    EXPECT_EQ(copy, value);
    // A 2-byte buffer is too small for the 4 bytes of data, so the copy is refused.
    EXPECT_EQ(QTCopyAtomDataToPtr(container, leaf, false, 2, &copy, &actual), paramErr);
    // The parent has children rather than data, so it has no data pointer to give.
    EXPECT_EQ(QTGetAtomDataPtr(container, parent, &actual, nullptr), notLeafAtomErr);
    // A leaf that holds data cannot take children.
    EXPECT_EQ(QTInsertChild(container, leaf, fourCC("more"), 0, 0, 0, nullptr, nullptr), invalidAtomErr);
    QTDisposeAtomContainer(container);
}

TEST(AtomContainer, DamagedContainersAreRefused)
{
    QTAtomContainer container = nullptr;
    QTNewAtomContainer(&container);
    uint8_t byte = 1;
    QTInsertChild(container, kParentAtomIsContainer, fourCC("dnrc"), 0, 0, 1, &byte, nullptr);
    // The flattened bytes are taken before disposal; each damaged case below is built from this
    // copy.
    const std::vector<uint8_t> good = bytesOf(container);
    QTDisposeAtomContainer(container);
    // Copies the intact bytes each time, so every case changes exactly one byte against the same
    // good container.
    auto damagedAt = [&](std::size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const std::vector<std::vector<uint8_t>> damaged = {
        {good.begin(), good.end() - 1},   // cut short
        damagedAt(0, 1),                  // header not zero
        damagedAt(12 + 3, 0xFF),          // root larger than the container
        damagedAt(12 + 15, 2),            // two children announced, one there
        damagedAt(32 + 3, 0x05),          // child smaller than its header
    };
    for (const auto& bytes : damaged) {
        OwnedHandle h = handleOf(bytes);
        EXPECT_EQ(QTValidateAtomContainer(h.get()), invalidAtomContainerErr);
        // Besides the validator, the finder must also give 0 on damaged bytes instead of walking
        // them.
        EXPECT_EQ(QTFindChildByIndex(h.get(), kParentAtomIsContainer, fourCC("dnrc"), 1, nullptr), 0);
    }
}

} // namespace
