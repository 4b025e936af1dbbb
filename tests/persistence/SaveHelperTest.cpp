/*
 * Covers the file layer under the save data: resolving locations to paths, reading plain JSON, and
 * writing and opening hashed envelopes. An envelope is a JSON object whose "data" string is the
 * serialised value and whose "hash" is the SHA-1 of key and data joined. On loading, the hash and
 * then the content must both hold, otherwise the result is null. Tests write through SaveHelper,
 * often alter the raw text through the environment, and load again; the host's record of writes
 * shows when nothing was written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/FileUtils.h"
#include "persistence/SaveHelper.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

constexpr const char* kKey = "testkey";

class SaveHelperTest : public ::testing::Test {
protected:
    std::string filePath(const std::string& name) const { return env.writable() + name; }
    // Returns the raw text found on disk, so tests can compare or alter exact bytes. The save
    // reports nothing here, which means a refused one would show up only in that text.
    std::string writeEnvelope(const Json::Value& value, const std::string& name = "file") {
        SaveHelper::saveHashedJsonValueToFileWithKey(value, name, FileLocation::Writable, kKey);
        return ServicesEnvironment::readText(filePath(name));
    }

    ServicesEnvironment env;
};

TEST_F(SaveHelperTest, PathsOfTheFiveLocations) {
    const std::string writable = env.writable() + "f.json";
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", FileLocation::Writable), writable);
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", FileLocation::WritableAlt), writable);
    // A number outside the enumeration falls back to the writable folder instead of giving an
    // empty path.
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", static_cast<FileLocation>(9)), writable);
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", FileLocation::Cache),
              env.host().getCachePath() + "f.json");
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", FileLocation::NoBackup),
              env.host().getWritablePathNotBackedUp() + "f.json");

    // Resources are looked up, not just joined to a folder: the path is empty until the file
    // exists, as the second check shows after adding it.
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", FileLocation::Resources), "");
    env.addResource("f.json", "{}");
    EXPECT_EQ(SaveHelper::getPathForFileInLocation("f.json", FileLocation::Resources),
              env.resources() + "f.json");
}

TEST_F(SaveHelperTest, ResourcesAreReadOnly) {
    env.addResource("r.json", "[1]");
    EXPECT_FALSE(SaveHelper::writeStringToFile("[2]", "r.json", FileLocation::Resources));
    // Deleting reports nothing, so the read that follows is what proves the file is still there.
    SaveHelper::deleteFile("r.json", FileLocation::Resources);
    EXPECT_EQ(SaveHelper::getStringFromFile("r.json", FileLocation::Resources), "[1]");
    EXPECT_TRUE(env.host().writes().empty());
}

TEST_F(SaveHelperTest, PlainJsonReadAllowsCommentsAndGivesNullForBadOrMissingFiles) {
    env.addResource("c.json", "// skins\n{\"a\": /* one */ 1}");
    // Cut off after the colon, so parsing fails; the caller gets the same null as for a file that
    // does not exist.
    env.addResource("bad.json", "{\"a\":");
    EXPECT_EQ(SaveHelper::getJsonValueFromFile("c.json", FileLocation::Resources)["a"].asInt(), 1);
    EXPECT_TRUE(SaveHelper::getJsonValueFromFile("bad.json", FileLocation::Resources).isNull());
    EXPECT_TRUE(SaveHelper::getJsonValueFromFile("none.json", FileLocation::Resources).isNull());
}

TEST_F(SaveHelperTest, EmptyObjectEnvelopeIsByteExact) {
    const std::string text = writeEnvelope(Json::Value(Json::objectValue));
    // The line break that the JSON writer adds is part of the hashed text, so the digest is taken
    // over "testkey{}" plus that break. In the file it appears escaped inside "data", and the
    // envelope ends with a real one of its own.
    const std::string hash = SaveHelper::getSHA1(std::string(kKey) + "{}\n");
    EXPECT_EQ(text, "{\"data\":\"{}\\n\",\"hash\":\"" + hash + "\"}\n");
}

TEST_F(SaveHelperTest, EnvelopeHoldsCompactSortedEscapedContent) {
    Json::Value value;
    value["zeta"] = 1;
    // The two bytes are one accented letter in UTF-8. The writer turns them into an ASCII escape,
    // whose backslash is doubled when the content becomes a string inside the envelope. Keys come
    // out in byte order, so "Alpha" precedes "list" and "zeta" whatever the order of assignment.
    value["Alpha"] = "caf\xc3\xa9";
    value["list"].append(true);
    const std::string content = "{\"Alpha\":\"caf\\u00e9\",\"list\":[true],\"zeta\":1}\n";
    const std::string hash = SaveHelper::getHashForKeyValue(kKey, content);
    EXPECT_EQ(writeEnvelope(value),
              "{\"data\":\"{\\\"Alpha\\\":\\\"caf\\\\u00e9\\\",\\\"list\\\":[true],\\\"zeta\\\":1}\\n\","
              "\"hash\":\"" +
                  hash + "\"}\n");
    EXPECT_EQ(SaveHelper::getHashedJsonValueFromFileWithKey("file", FileLocation::Writable, kKey), value);
}

TEST_F(SaveHelperTest, BuildKeyRoundTripsAndOtherKeysAreRejected) {
    Json::Value value;
    value["diamondsCounter"] = 12;
    // The variants without a key argument use a key of their own, so a file saved this way must
    // not open with the test key.
    SaveHelper::saveHashedJsonValueToFile(value, "saved", FileLocation::Writable);
    EXPECT_EQ(SaveHelper::getHashedJsonValueFromFile("saved", FileLocation::Writable), value);
    EXPECT_TRUE(
        SaveHelper::getHashedJsonValueFromFileWithKey("saved", FileLocation::Writable, kKey).isNull());

    const Json::Value envelope = SaveHelper::getJsonValueFromFile("saved", FileLocation::Writable);
    const std::string hash = envelope["hash"].asString();
    // 160 bits make 40 hexadecimal digits. Only capitals are allowed, which matters because the
    // comparison on loading is case-sensitive.
    ASSERT_EQ(hash.size(), 40u);
    EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(SaveHelperTest, AlteredEnvelopesLoadAsNull) {
    Json::Value value;
    value["diamondsCounter"] = 5;
    const std::string good = writeEnvelope(value);
    const Json::Value envelope = SaveHelper::getJsonValueFromFile("file", FileLocation::Writable);
    const std::string data = envelope["data"].asString();
    const std::string hash = envelope["hash"].asString();

    auto envelopeText = [](const Json::Value& e) { return Json::FastWriter().write(e); };
    Json::Value changedData = envelope;
    // Changes the count from 5 to 6 and leaves the JSON well-formed, so nothing but the hash can
    // reject it.
    changedData["data"] = std::string(data).replace(data.find('5'), 1, "6");
    Json::Value lowercaseHash = envelope;
    std::string lower = hash;
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // may hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lowercaseHash["hash"] = lower;
    Json::Value noHash = envelope;
    noHash.removeMember("hash");
    Json::Value numericData = envelope;
    numericData["data"] = 5;
    // The digest is correct for this text, so the hash check passes and the parser has to do the
    // rejecting.
    Json::Value hashedGarbage;
    hashedGarbage["data"] = "not json";
    hashedGarbage["hash"] = SaveHelper::getHashForKeyValue(kKey, "not json");
    // One level beyond jsoncpp's default nesting limit of 1000. The digest is valid again, so the
    // failure arises while parsing the content and must end as null, not as an exception that
    // reaches the caller.
    const std::string deepContent = std::string(1001, '[') + std::string(1001, ']');
    Json::Value hashedDeep;
    hashedDeep["data"] = deepContent;
    hashedDeep["hash"] = SaveHelper::getHashForKeyValue(kKey, deepContent);

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"one character of data changed", envelopeText(changedData)},
        {"hash in lowercase", envelopeText(lowercaseHash)},
        {"hash missing", envelopeText(noHash)},
        {"data not a string", envelopeText(numericData)},
        {"envelope not JSON", good.substr(0, good.size() / 2)},
        {"envelope an array", "[\"" + data + "\",\"" + hash + "\"]"},
        {"valid digest of a text that is not JSON", envelopeText(hashedGarbage)},
        {"valid digest of content nested past the JSON library's limit", envelopeText(hashedDeep)},
        {"2 KB of opening brackets", std::string(2048, '[')},
        {"envelope followed by more text", good + "{}"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        // Overwrites the file directly, since saving through SaveHelper would produce a matching
        // hash.
        ServicesEnvironment::writeText(filePath("file"), c.text);
        EXPECT_TRUE(
            SaveHelper::getHashedJsonValueFromFileWithKey("file", FileLocation::Writable, kKey).isNull())
            << c.what;
    }
    EXPECT_TRUE(
        SaveHelper::getHashedJsonValueFromFileWithKey("missing", FileLocation::Writable, kKey).isNull());
}

TEST_F(SaveHelperTest, DigestCoversTheTailOfALargeFile) {
    Json::Value value;
    // Places the marker behind 200000 bytes, so a digest or read that covered only the front of
    // the file would miss a change there.
    value["big"] = std::string(200000, 'x') + "tail";
    writeEnvelope(value);
    // Confirms that the untouched file loads, so the null at the end can only come from the
    // altered letter.
    ASSERT_EQ(SaveHelper::getHashedJsonValueFromFileWithKey("file", FileLocation::Writable, kKey), value);

    std::string text = ServicesEnvironment::readText(filePath("file"));
    const std::size_t tail = text.find("tail");
    ASSERT_NE(tail, std::string::npos);
    text[tail] = 'T';
    ServicesEnvironment::writeText(filePath("file"), text);
    EXPECT_TRUE(SaveHelper::getHashedJsonValueFromFileWithKey("file", FileLocation::Writable, kKey).isNull());
}

TEST_F(SaveHelperTest, SavingNullLeavesTheFileUntouched) {
    ServicesEnvironment::writeText(filePath("file"), "previous");
    SaveHelper::saveHashedJsonValueToFileWithKey(Json::Value(), "file", FileLocation::Writable, kKey);
    SaveHelper::saveHashedJsonValueToFile(Json::Value(), "file", FileLocation::Writable);
    EXPECT_EQ(ServicesEnvironment::readText(filePath("file")), "previous");
    // Unchanged text alone would not exclude a rewrite with the same bytes; the empty record does.
    EXPECT_TRUE(env.host().writes().empty());
}

TEST_F(SaveHelperTest, ValueTooDeepToReadBackLeavesTheFileUntouched) {
    ServicesEnvironment::writeText(filePath("file"), "previous");
    Json::Value value(Json::arrayValue);
    for (int i = 0; i < 300; ++i) {
        Json::Value outer(Json::objectValue);
        // Each turn wraps the value so far in another object, ending with 300 objects around an
        // empty array.
        outer["a"] = value;
        value = outer;
    }
    SaveHelper::saveHashedJsonValueToFileWithKey(value, "file", FileLocation::Writable, kKey);
    EXPECT_EQ(ServicesEnvironment::readText(filePath("file")), "previous");
    EXPECT_TRUE(env.host().writes().empty());
    // An empty string stands for refusal. The depth is judged while the envelope is built, before
    // the old file is touched, so a value that could not be loaded again never replaces one that
    // can.
    EXPECT_EQ(SaveHelper::makeHashedEnvelope(value, kKey), "");
}

TEST_F(SaveHelperTest, FileCopiedFromAnotherInstallationLoads) {
    Json::Value value;
    value["skinName"] = "skin002";
    SaveHelper::saveHashedJsonValueToFile(value, "saveData", FileLocation::Writable);
    const std::string text = ServicesEnvironment::readText(filePath("saveData"));

    // A second environment with its own writable folder plays the other installation. The copied
    // text must load there unchanged, so the hash may depend on key and content but not on the
    // folder or machine.
    ServicesEnvironment other;
    ServicesEnvironment::writeText(other.writable() + "saveData", text);
    EXPECT_EQ(SaveHelper::getHashedJsonValueFromFile("saveData", FileLocation::Writable), value);
}

TEST_F(SaveHelperTest, IntHashJoinsDecimalAndKey) {
    // The order differs between the two helpers: the number comes before the key here, giving
    // "7x", while getHashForKeyValue puts the key first, so "ab" and "c" give the digest of "abc".
    EXPECT_EQ(SaveHelper::getHashForIntWithKey(7, "x"), SaveHelper::getSHA1("7x"));
    EXPECT_EQ(SaveHelper::getHashForIntWithKey(-12, "k"), SaveHelper::getSHA1("-12k"));
    EXPECT_EQ(SaveHelper::getHashForKeyValue("ab", "c"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST_F(SaveHelperTest, FailedWriteKeepsThePreviousFile) {
    Json::Value first;
    first["n"] = 1;
    SaveHelper::saveHashedJsonValueToFile(first, "saveData", FileLocation::Writable);
    // From here on the host makes writes fail. The second save gives the caller no sign of it, so
    // the proof is that the first value still loads whole, with neither a truncated nor a missing
    // file.
    env.host().setFailWrites(true);
    Json::Value second;
    second["n"] = 2;
    SaveHelper::saveHashedJsonValueToFile(second, "saveData", FileLocation::Writable);
    EXPECT_EQ(SaveHelper::getHashedJsonValueFromFile("saveData", FileLocation::Writable), first);
}

}  // namespace
