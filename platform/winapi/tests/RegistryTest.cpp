/*
 * Runs the registry calls against hive files in a temporary folder. The fixture points the
 * configuration and install folders there and resets the registry before and after a test, so
 * state loaded for one test does not reach the next. Tests change keys through the public calls,
 * then either reset again to force a reload from disk or read the hive's text directly. The user
 * hive is one file; the machine hive is a read-only file from the install with changes kept in a
 * second file under the configuration folder. Where a second process matters, a forked child plays
 * it and reports through its exit code.
 */
#include "ScopedEnv.h"

#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/Paths.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string MakeRegistryTempFolder()
{
    // mkdtemp replaces the six X's in place while creating the folder, so this string becomes the
    // real path. That is why it is a modifiable string and not a constant.
    std::string pattern = ::testing::TempDir() + "nodara-registry-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

std::string ReadRegistryText(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk, so texts can be compared exactly. A file
    // that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members are built before SetUp runs, so the environment variable already names the temporary
// folder when the registry is first reset.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the path is set; the folder is not created. A test that wants a shipped hive has to
        // make the directories itself.
        platform::SetInstallFolderForTests(m_dir + "/install");
        platform::ResetRegistryForTests();
    }
    void TearDown() override
    {
        platform::SetInstallFolderForTests("");
        platform::ResetRegistryForTests();
        // The folder goes last, once the registry has been reset and no longer works from the
        // files in it.
        std::filesystem::remove_all(m_dir);
    }

    // Must match where the registry puts the user hive below XDG_CONFIG_HOME. A test that writes
    // this file itself has to create its folder first, because a stream does not create
    // directories.
    std::string UserFile() const { return m_dir + "/config/Nodara/registry/user.reg"; }

    // Any failure gives "<missing>", whether the value is absent or longer than the 256 bytes of
    // the buffer. The type is not checked.
    static std::string QueryString(HKEY key, const char* name)
    {
        // Zero-filled so that a short value stored without its NUL still ends in one.
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size)
            != ERROR_SUCCESS)
            return "<missing>";
        return buffer;
    }

    // A failed assertion leaves only this helper, and the test goes on. ASSERT_EQ also needs the
    // function to return void. A null name sets the key's default value.
    static void SetString(HKEY key, const char* name, const std::string& text)
    {
        // The size includes the NUL: "English" is stored as 7 + 1 = 8 bytes.
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }

    // Has to stay above m_config, whose initialiser reads it; members are initialised in the order
    // they are declared.
    std::string m_dir = MakeRegistryTempFolder();
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir + "/config").c_str()};
};

TEST_F(RegistryTest, CreateSetQueryAndSizes)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Nodara", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // No key of this path existed in the fresh hive, so the call must report a creation; the
    // reopening further down must report the opposite.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    SetString(key, "Language", "English");
    const DWORD count = 42;
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
              ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null data pointer asks for type and size only. The name is written in another case than it
    // was set, so this checks the case-insensitive lookup too.
    EXPECT_EQ(RegQueryValueEx(key, "language", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 8u); // the NUL counts
    // Four bytes cannot hold the 8 of "English". The call must fail and still write the needed
    // size back, so that a caller can allocate and try again.
    char small[4];
    size = sizeof small;
    EXPECT_EQ(
        RegQueryValueEx(key, "Language", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    DWORD got = 0;
    // The previous calls used size as an output, so it must be set to the buffer's size again
    // before this query.
    size = sizeof got;
    EXPECT_EQ(RegQueryValueEx(key, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(got, 42u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    RegCloseKey(key);

    // Reopened with other case and the other separator: the same key, not a new one.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software/MAKER/nodara", 0, nullptr, 0, KEY_READ,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(QueryString(key, "Language"), "English");
    // This handle was opened with KEY_READ, so writing must be refused although the same key took
    // values through the earlier handle.
    EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // A number that did not come from an open call must be turned down as a bad handle, not used
    // as a pointer.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

// Subkeys are listed by name whatever order they were made in, while values keep the order in
// which they were set.
TEST_F(RegistryTest, EnumeratesKeysByNameAndValuesInOrder)
{
    HKEY root;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Enum", &root), ERROR_SUCCESS);
    // Four creations make three keys: "ALPHA" opens the existing "Alpha", and the spelling used
    // first is the one kept.
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA"}) {
        HKEY sub;
        ASSERT_EQ(RegCreateKey(root, name, &sub), ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    SetString(root, "Zed", "1");
    SetString(root, "Ann", "2");
    // The null name makes this the default value, which the enumeration below returns with an
    // empty name.
    SetString(root, nullptr, "default");

    std::vector<std::string> keys;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // Reset on each turn, because the call replaces the capacity with the length of the name.
        // Left alone, 64 would become 5 after "Alpha" and a longer name would no longer fit.
        DWORD chars = sizeof name;
        const LSTATUS status =
            RegEnumKeyEx(root, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(chars, std::strlen(name));
        keys.push_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // Index 1 is "beta", which needs 5 characters with its NUL, so a capacity of 3 must be
    // reported as too small.
    DWORD chars = 3;
    EXPECT_EQ(RegEnumKeyEx(root, 1, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        DWORD nameChars = sizeof name;
        DWORD type = 0;
        // Any error ends this loop, not just the end of the list. The comparison after it shows if
        // the loop stopped early.
        if (RegEnumValue(root, i, name, &nameChars, nullptr, &type, nullptr, nullptr)
            != ERROR_SUCCESS)
            break;
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        values.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"Zed", "Ann", ""}));

    DWORD subKeys = 0, valueCount = 0, maxKey = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKey(root, nullptr, nullptr, nullptr, &subKeys, &maxKey, nullptr,
                              &valueCount, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    EXPECT_EQ(valueCount, 3u);
    // Name lengths leave the NUL out and data sizes include it. "Alpha" and "gamma" give 5, "Zed"
    // and "Ann" give 3, and "default" gives 7 + 1 = 8.
    EXPECT_EQ(maxKey, 5u);
    EXPECT_EQ(maxName, 3u);
    EXPECT_EQ(maxData, 8u);

    char text[32];
    // The older RegQueryValue takes a signed LONG for the size and reads the default value of the
    // named subkey, here the one set with a null name above.
    LONG size = sizeof text;
    EXPECT_EQ(RegQueryValue(HKEY_CURRENT_USER, "Software\\Enum", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "default");
    size = sizeof text;
    EXPECT_EQ(RegQueryValue(root, "beta", text, &size), ERROR_SUCCESS); // no default: empty
    EXPECT_STREQ(text, "");
    RegCloseKey(root);
}

// Covers the three ways to delete: one key without children, everything below a key, and a key
// with everything below it.
TEST_F(RegistryTest, DeletingKeysFollowsWindows)
{
    HKEY key;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Del\\Child\\Leaf", &key), ERROR_SUCCESS);
    SetString(key, "v", "x");
    RegCloseKey(key);

    // Child still holds Leaf, and RegDeleteKey does not remove a key that has subkeys. Leaf has to
    // go first.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\Child"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\Child\\Leaf"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\Child\\Leaf"), ERROR_FILE_NOT_FOUND);

    // This handle is left open on purpose: the tree above it is deleted next, and the handle is
    // then used once more.
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Del\\Child\\Again", &key), ERROR_SUCCESS);
    HKEY del;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Del", &del), ERROR_SUCCESS);
    SetString(del, "kept?", "no");
    EXPECT_EQ(RegDeleteTree(del, nullptr), ERROR_SUCCESS); // empties, keeps the key
    // Both counts start at 1 so that the zeros expected below can only come from the call.
    DWORD subKeys = 1, values = 1;
    RegQueryInfoKey(del, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                    nullptr, nullptr, nullptr);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    // A handle to a deleted key says so.
    EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
              ERROR_KEY_DELETED);
    // A handle whose key is gone is still an open handle and has to be closed like any other.
    RegCloseKey(key);
    RegCloseKey(del);

    // SHSetValue takes a path in place of an open handle and creates the missing key Sh. The 2
    // bytes are "v" and its NUL.
    EXPECT_EQ(SHSetValue(HKEY_CURRENT_USER, "Software\\Del\\Sh", "n", REG_SZ, "v", 2),
              ERROR_SUCCESS);
    char text[8];
    DWORD size = sizeof text;
    EXPECT_EQ(SHGetValue(HKEY_CURRENT_USER, "Software\\Del\\Sh", "n", nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "v");
    EXPECT_EQ(SHDeleteValue(HKEY_CURRENT_USER, "Software\\Del\\Sh", "n"), ERROR_SUCCESS);
    EXPECT_EQ(SHDeleteValue(HKEY_CURRENT_USER, "Software\\Del\\Sh", "n"), ERROR_FILE_NOT_FOUND);
    // Del has the subkey Sh again at this point. SHDeleteKey removes it along with its parent,
    // where RegDeleteKey would refuse.
    EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software\\Del"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Del", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

// Stores values that are awkward to write as text, drops the loaded registry and expects the same
// type, length and bytes from the file.
TEST_F(RegistryTest, ValuesSurviveReopeningExactly)
{
    const std::string quirky = "quote \" back \\ line\nend\ttab";
    const std::string noNul = "abc";
    // The explicit length is needed because the literal starts with a zero byte; without it the
    // string would be empty. The next two constants give their lengths for the same reason.
    const std::string binary("\x00\xff\x10", 3);
    // Nine bytes: "one" and its NUL, "two" and its NUL, and the extra NUL that ends a REG_MULTI_SZ
    // list.
    const std::string multi("one\0two\0\0", 9);
    const std::string qword("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    // The data must return exactly as given: noNul without an added NUL, the expandable string
    // with %HOME% still in it, the empty value with size 0, and the unknown type 0x1234 unchanged.
    // The last name contains the brackets, quotes and equals sign that the file format itself
    // uses.
    const struct
    {
        const char* name;
        DWORD type;
        std::string data;
    } cases[] = {
        {"quirky", REG_SZ, quirky + '\0'}, {"noNul", REG_SZ, noNul},
        {"binary", REG_BINARY, binary},    {"multi", REG_MULTI_SZ, multi},
        {"qword", REG_QWORD, qword},       {"expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
        {"empty", REG_BINARY, ""},         {"Odd [name] = \"x\"", 0x1234, "z"},
    };
    HKEY key;
    // Brackets also enclose key names in the file, so a name containing them must not end its own
    // heading early.
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Round [trip] 100%", &key), ERROR_SUCCESS);
    HKEY dash;
    // A name that starts with a hyphen must be written and read back as an ordinary key name.
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "-dash", &dash), ERROR_SUCCESS);
    RegCloseKey(dash);
    for (const auto& c : cases)
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type,
                                reinterpret_cast<const BYTE*>(c.data.data()),
                                static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
    RegCloseKey(key);

    platform::ResetRegistryForTests(); // as a new process would see it
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "-dash", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Round [trip] 100%", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Larger than any of the cases and filled with '?', so a byte that the query counts but
        // does not write shows up in the comparison.
        std::string data(64, '?');
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                  &size),
                  ERROR_SUCCESS);
        data.resize(size);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }
    RegCloseKey(key);
    // Looks at the file itself: the quote inside the data must be written with a backslash before
    // it, or it would end the string early.
    EXPECT_NE(ReadRegistryText(UserFile()).find("\"quirky\"=sz:\"quote \\\" back"),
              std::string::npos);

    // Values set on the hive's root survive as well.
    const DWORD seven = 7;
    // The predefined root is used directly as the handle; there is no key to open or close.
    ASSERT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "AtRoot", 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&seven), 4),
              ERROR_SUCCESS);
    platform::ResetRegistryForTests();
    DWORD got = 0, size = 4;
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "AtRoot", nullptr, nullptr,
                              reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(got, 7u);
}

// Shipped settings are read from the install folder, but changes to them must land elsewhere and
// win on the next load.
TEST_F(RegistryTest, MachineHiveReadsTheInstallAndWritesTheOverlay)
{
    const std::string base = m_dir + "/install/etc/registry/machine.reg";
    std::filesystem::create_directories(m_dir + "/install/etc/registry");
    // Shows the file format: a semicolon starts a comment, brackets name a key, and a value is its
    // quoted name, a type and the data. Plugins is a key without values.
    const std::string baseText = "; shipped\n[Software\\Maker\\Nodara]\n\"Edition\"=sz:\"Pro\"\n"
                                 "\"Seats\"=dword:00000005\n[Software\\Maker\\Nodara\\Plugins]\n";
    std::ofstream(base) << baseText;

    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Maker\\Nodara", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "Edition"), "Pro");
    SetString(key, "Edition", "Home");
    // The shipped file goes on listing Seats and Plugins, so the deletions themselves have to be
    // recorded or both would return on the next load.
    EXPECT_EQ(RegDeleteValue(key, "Seats"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, "Plugins"), ERROR_SUCCESS);
    RegCloseKey(key);
    // One change and two deletions later, the shipped file must still be the same byte for byte.
    EXPECT_EQ(ReadRegistryText(base), baseText);

    // From here the result comes from the two files together, not from what the calls above left
    // in memory.
    platform::ResetRegistryForTests();
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Maker\\Nodara", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "Edition"), "Home");
    EXPECT_EQ(RegQueryValueEx(key, "Seats", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    HKEY plugins;
    EXPECT_EQ(RegOpenKeyEx(key, "Plugins", 0, KEY_READ, &plugins), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// The processor's description is the machine's own, never written to the overlay.
TEST_F(RegistryTest, TheMachineHiveDescribesTheProcessor)
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string text((std::istreambuf_iterator<char>(cpuinfo)), std::istreambuf_iterator<char>());
    // The identifier is checked for a family, so the test is skipped on processors whose
    // /proc/cpuinfo does not list one.
    if (text.find("cpu family") == std::string::npos)
        GTEST_SKIP() << "this processor's record has no family";
    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Hardware\\Description\\System\\CentralProcessor\\0",
                           0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    const std::string identifier = QueryString(key, "Identifier");
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(identifier.rfind("Intel64 Family ", 0), 0u) << identifier;
    EXPECT_NE(identifier.find(" Model "), std::string::npos);
    EXPECT_NE(identifier.find(" Stepping "), std::string::npos);
    RegCloseKey(key);
    // Writing a value makes the registry save the machine hive's changes. The text read next must
    // not contain the processor's keys.
    SetString(HKEY_LOCAL_MACHINE, "Written", "x");
    EXPECT_EQ(ReadRegistryText(m_dir + "/config/Nodara/registry/machine.reg").find("Hardware"),
              std::string::npos);
}

// A child process tries to store a value too large for its file size limit. The old value must
// remain in its memory and the old text on disk.
TEST_F(RegistryTest, AFailedWriteKeepsTheOldFileAndTheOldValue)
{
    HKEY key;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Safe", &key), ERROR_SUCCESS);
    SetString(key, "v", "old");
    const std::string before = ReadRegistryText(UserFile());

    // A file size limit makes the next write fail part-way, even for root.
    const pid_t child = fork();
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write return an error that the registry code can handle.
        signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes for both the soft and the hard limit. It is set in the child, so the
        // parent can still write.
        rlimit limit = {16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(4096, 'x');
        const LSTATUS status =
            RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(big.c_str()),
                          static_cast<DWORD>(big.size() + 1));
        const bool keptOld = QueryString(key, "v") == "old";
        // _exit skips the destructors and test teardown that the child inherited. The outcome
        // travels as the exit code, because assertions made in the child would not reach the
        // parent's results.
        _exit(status != ERROR_SUCCESS && keptOld ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadRegistryText(UserFile()), before);
    size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(m_dir + "/config/Nodara/registry")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u); // user.reg and its lock file; no temporary copy is left behind
    RegCloseKey(key);
}

// The parent keeps its handle open while a child writes to the same key. Both must then see the
// other's value, and neither write may undo the other.
TEST_F(RegistryTest, SeesChangesOfAnotherProcess)
{
    HKEY key;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Shared", &key), ERROR_SUCCESS);
    SetString(key, "mine", "1");
    const pid_t child = fork();
    if (child == 0) {
        HKEY other;
        RegCreateKey(HKEY_CURRENT_USER, "Software\\Shared", &other);
        const char text[] = "2";
        // The call's result becomes the exit code, and ERROR_SUCCESS is 0, so the parent can check
        // it as a normal exit. The 2 bytes are the digit and its NUL.
        _exit(RegSetValueEx(other, "theirs", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // There is no reset before this query: a registry already loaded must notice by itself that
    // the file has changed.
    EXPECT_EQ(QueryString(key, "theirs"), "2");
    SetString(key, "mine", "3"); // does not lose the other process's value
    platform::ResetRegistryForTests();
    // The handle was opened before the reset and is not opened again, so it must still lead to its
    // key once the hive is reloaded.
    EXPECT_EQ(QueryString(key, "theirs"), "2");
    EXPECT_EQ(QueryString(key, "mine"), "3");
    RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedFileLoadsWhatItCanAndIsKept)
{
    std::filesystem::create_directories(m_dir + "/config/Nodara/registry");
    // One good value is followed by a number with letters that are not hexadecimal, a line of no
    // known form, a heading without its closing bracket and a hex byte of one digit.
    const std::string damaged = "[Software\\Ok]\n\"a\"=sz:\"fine\"\n\"b\"=dword:zz\n"
                                "garbage line\n[Software\\Broken\n\"c\"=hex:0\n";
    std::ofstream(UserFile()) << damaged;
    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ok", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "a"), "fine");
    // The bad number costs only its own value; the key and its neighbour still load.
    EXPECT_EQ(QueryString(key, "b"), "<missing>");
    SetString(key, "d", "new");
    RegCloseKey(key);
    // After the new value has been saved, the unreadable lines must still exist somewhere, so the
    // original text is expected unchanged beside the hive.
    EXPECT_EQ(ReadRegistryText(UserFile() + ".damaged"), damaged);
}

TEST_F(RegistryTest, AnyBytesLoadWithoutHarm)
{
    using namespace std::string_literals;
    std::filesystem::create_directories(m_dir + "/config/Nodara/registry");
    std::string noise;
    // A fixed seed gives the same noise on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps around without undefined behaviour.
    unsigned seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245 + 12345;
        // The low bits of such a generator repeat after short cycles, so the byte is taken from
        // bit 16 upwards.
        noise += static_cast<char>(seed >> 16);
    }
    // Besides the noise, these hold cut-off headings, empty names, numbers with too many digits,
    // an unfinished escape and zero bytes inside the text.
    const std::string inputs[] = {
        noise,
        "[",
        "[]\n\"a\"=hex(ffffffffff):00\n\"b\"=multi:\"x\",\n\"c\"=sz:\"\\x4\"\n",
        "[a\\\\b]\n@=dword:123456789\n\"q\"=qword:\n[-]\n[%%]\n\"v\"=hex:0,1\n",
        "[k]\n\"\0\"=sz:\"\0\"\n"s, // the literal counts its zeros
    };
    for (const auto& input : inputs) {
        std::ofstream(UserFile(), std::ios::binary) << input;
        // The reset comes after the file is written, so the walk below loads this input and not
        // the one before it.
        platform::ResetRegistryForTests();
        // Walking the whole hive must work whatever the file held.
        std::vector<HKEY> pending = {HKEY_CURRENT_USER};
        // The limit ends the walk should the loaded keys ever form a loop.
        int keys = 0;
        while (!pending.empty() && keys < 10000) {
            HKEY key = pending.back();
            pending.pop_back();
            ++keys;
            char name[512];
            for (DWORD i = 0;; ++i) {
                DWORD chars = sizeof name;
                if (RegEnumValue(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr)
                    != ERROR_SUCCESS)
                    break;
            }
            for (DWORD i = 0;; ++i) {
                DWORD chars = sizeof name;
                if (RegEnumKeyEx(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr)
                    != ERROR_SUCCESS)
                    break;
                HKEY sub;
                if (RegOpenKeyEx(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS)
                    pending.push_back(sub);
            }
            // The predefined root starts the list and was not opened here, so only the opened
            // subkeys are closed.
            if (key != HKEY_CURRENT_USER)
                RegCloseKey(key);
        }
        // The root itself counts as one key, so an input that yields nothing still passes. The
        // main point is that loading and walking come to an end.
        EXPECT_GE(keys, 1);
    }
}

TEST_F(RegistryTest, VolatileKeysAreNotWritten)
{
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Session", 0, nullptr,
                             REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    SetString(key, "pid", "1");
    EXPECT_EQ(QueryString(key, "pid"), "1");
    RegCloseKey(key);
    // The value was readable through the handle a moment ago, so its absence here shows that it
    // lived in memory only.
    EXPECT_EQ(ReadRegistryText(UserFile()).find("Session"), std::string::npos);
}

// With no registration for an extension, the classes hive must still lead from the extension to a
// command, the way a program looks it up on Windows.
TEST_F(RegistryTest, AnUnregisteredExtensionOpensWithTheDesktopOpener)
{
    const std::string bin = m_dir + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n";
    // Owner rights include execution, without which a search of PATH would not accept the script
    // as a program.
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    // PATH holds only this folder, so an opener installed on the machine cannot be found in its
    // place.
    ScopedEnv path("PATH", bin.c_str());

    char value[256] = {};
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", value, &size), ERROR_SUCCESS);
    // The default value of ".htm" names another key in the same hive. Its shell\open\command
    // subkey holds the command line, which the next steps read.
    const std::string opener = value;
    ASSERT_FALSE(opener.empty());
    HKEY open = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_CLASSES_ROOT, (opener + "\\shell\\open").c_str(), 0, KEY_READ, &open),
        ERROR_SUCCESS);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(open, "command", value, &size), ERROR_SUCCESS);
    RegCloseKey(open);
    // Both the program and %1 are in quotes, so paths with spaces stay one argument each.
    EXPECT_EQ(std::string(value), "\"" + bin + "/xdg-open\" \"%1\"");

    // A registration of the program's own wins, and other hives know nothing of the opener.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".rtf", REG_SZ, "Writer.Document", 0), ERROR_SUCCESS);
    // The query overwrites size with the length it returned, so the full buffer size is set again
    // before each call.
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".rtf", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "Writer.Document");
    size = sizeof value;
    // The program registered a name but no command for it, so the built-in opener must not appear
    // under that name.
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Writer.Document\\shell", value, &size),
              ERROR_FILE_NOT_FOUND);
    size = sizeof value;
    EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, ".htm", value, &size), ERROR_FILE_NOT_FOUND);
    size = sizeof value;
    // Without the leading dot the name is not an extension, so nothing is supplied for it.
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "htm", value, &size), ERROR_FILE_NOT_FOUND);
}

} // namespace
