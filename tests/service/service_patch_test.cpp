// A client version published with the administration command is what the login server names and
// what the FTP patch server (Debian's pyftpdlib, run by the system Python) hands out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/raw_peer.h"
#include "service/publish.h"
#include "service/request_fields.h"
#include "service_process.h"
#include "store_fixture.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Binary mode keeps the bytes unchanged, so the comparisons below catch any transfer that
    // altered them.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fetches in passive mode, as the launcher does: in "patch" mode the list of the folder and every
// file it names, in "file" mode one file; everything lands in the output folder.
const char* kFetch = R"(
import ftplib, os, sys
host, port, user, password, path, out, mode = sys.argv[1:8]
f = ftplib.FTP()
f.connect(host, int(port), timeout=10)
f.login(user, password)
f.set_pasv(True)
def get(remote, local):
    with open(os.path.join(out, local), 'wb') as h:
        f.retrbinary('RETR ' + remote, h.write)
if mode == 'patch':
    f.cwd(path)
    get('KelvaraPatchList.inf', 'KelvaraPatchList.inf')
    for line in open(os.path.join(out, 'KelvaraPatchList.inf'), 'rb').read().split(b'\r\n'):
        if b'\t' in line:
            name = line.split(b'\t')[0].decode()
            get(name, name)
else:
    get(path, os.path.basename(path))
f.quit()
)";

// Tries to change the server's files with the account every launcher is handed: overwrite a
// published file, rename it, delete it, make a folder. Prints each attempt that was accepted;
// exit status 0 when all were refused.
const char* kTamper = R"(
import ftplib, io, sys
host, port, user, password, path = sys.argv[1:6]
f = ftplib.FTP()
f.connect(host, int(port), timeout=10)
f.login(user, password)
f.set_pasv(True)
accepted = []
for name, attempt in [('STOR', lambda: f.storbinary('STOR ' + path, io.BytesIO(b'evil'))),
                      ('RNFR', lambda: f.rename(path, path + '.old')), ('DELE', lambda: f.delete(path)),
                      ('MKD', lambda: f.mkd('/evil'))]:
    try:
        attempt()
        accepted.append(name)
    except ftplib.error_perm:
        pass
print(' '.join(accepted))
f.quit()
sys.exit(1 if accepted else 0)
)";

class ServicePatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state folder and the FTP root are separate, so the admin program is always told the
        // root through `--patch-root`.
        dir = svc_test::MakeTempDir();
        state = dir + "/state";
        root = dir + "/ftp";
        fs::create_directories(dir + "/src");
        fs::create_directories(root);
    }
    void TearDown() override
    {
        // StopProgram returns -1 without signalling when the FTP server was never started.
        svc_test::StopProgram(ftpPid);
        service.Stop();
        fs::remove_all(dir);
    }

    std::string dir, state, root;
    int ftpPid = -1;
    svc_test::ServiceProcess service;
};

CKSMPParser ClientCheck(const char* pver, const char* mver)
{
    // A client check carries only the key and the two version strings, and no member uid.
    CKSMPParser m("CLIENT", "LNSVR", "req_clchk");
    m.SetString("skey", std::string(svc::kClientKey).c_str());
    m.SetString("pver", pver);
    m.SetString("mver", mver);
    return m;
}

TEST_F(ServicePatchTest, PublishedPatchAndSetupAreDownloadableByFtp)
{
    const std::string src = dir + "/src/";
    // Binary content with bytes an ASCII transfer would damage.
    std::string binary;
    // Because 7 shares no factor with 256, i*7%256 runs through all 256 byte values before
    // repeating, so the 5000 bytes include CR, LF and zero.
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 7 % 256);
    WriteFile(src + "KelvaraComp.dll", binary);
    // The explicit length 8 keeps the embedded zero byte, which a C-string constructor would cut
    // short.
    WriteFile(src + "ZoDraw.dll", std::string("draw\r\n\x00\x1a", 8) + binary.substr(0, 100));
    WriteFile(src + "setup.exe", "MZ" + binary);
    const std::string admin = "--patch-root";
    // Version 1.0.1 gets only a full setup and 1.0.2 only a patch. The login answers below depend
    // on that split.
    ASSERT_EQ(svc_test::RunAdmin(state, {admin, root, "publish", "1.0.1", "--setup", src + "setup.exe"}), 0);
    ASSERT_EQ(svc_test::RunAdmin(state, {admin, root, "publish", "1.0.2", "--patch", src + "KelvaraComp.dll",
                                         "--patch", src + "ZoDraw.dll=@INSTALL_PATH@\\Skin\\ZoDraw.dll"}),
              0);
    // A version is published once.
    EXPECT_EQ(svc_test::RunAdmin(state, {admin, root, "publish", "1.0.2", "--setup", src + "setup.exe"}), 1);
    std::string versions;
    ASSERT_EQ(svc_test::RunAdmin(state, {"list-versions"}, &versions), 0);
    // A version without a setup is listed with "setup -".
    EXPECT_NE(versions.find("1.0.2\tsetup -\tpatch /patch/1.0.2"), std::string::npos) << versions;

    const std::uint16_t ftpPort = svc_test::FreePort();
    // The patch server is started with its port, user, password and the root folder that publish
    // wrote into.
    ftpPid = svc_test::StartProgram({KELVARA_PATCH_SERVER, std::to_string(ftpPort), "patcher", "patch-pw", root});
    ASSERT_GT(ftpPid, 0);
    ASSERT_TRUE(svc_test::WaitForPort(ftpPort, 15000)) << "pyftpdlib did not start";
    // The service receives the same FTP credentials, which the login server then hands to clients
    // in PHSVR_ID and PHSVR_PASSWD.
    ASSERT_TRUE(service.Start(state, {"--patch-root", root, "--patch-port", std::to_string(ftpPort), "--patch-user",
                                      "patcher", "--patch-password", "patch-pw"}));

    nettest::RawPeer login;
    ASSERT_TRUE(login.Connect(service.Port("login")));
    CKSMPParser a;
    ASSERT_TRUE(login.Ask(ClientCheck("1.0.1", "1.0.1"), a));
    ASSERT_EQ(a.GetCommand(), "res_clchk");
    // A client at 1.0.1 while 1.0.2 is published gets 220 and the patch folder in PH_PATH.
    ASSERT_EQ(a.GetReturnString(), "220");
    const fs::path patchOut = dir + "/got-patch";
    fs::create_directories(patchOut);
    ASSERT_EQ(svc_test::RunProgram({"/usr/bin/python3", "-c", kFetch, a.GetString("PHSVR_IP"),
                                    std::to_string(a.GetInt("PHSVR_PORT")), a.GetString("PHSVR_ID"),
                                    a.GetString("PHSVR_PASSWD"), a.GetString("PH_PATH"), patchOut.string(), "patch"}),
              0);
    std::string version;
    std::vector<std::string> names;
    // The downloaded list must parse as the launcher parses it and name the files in the order
    // they were published.
    ASSERT_TRUE(svc::ReadPatchList(ReadFile(patchOut / "KelvaraPatchList.inf"), version, names));
    EXPECT_EQ(version, "1.0.2");
    EXPECT_EQ(names, (std::vector<std::string>{"KelvaraComp.dll", "ZoDraw.dll"}));
    EXPECT_NE(ReadFile(patchOut / "KelvaraPatchList.inf").find("ZoDraw.dll\t@INSTALL_PATH@\\Skin\\ZoDraw.dll\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadFile(patchOut / "KelvaraComp.dll"), ReadFile(src + "KelvaraComp.dll"));
    EXPECT_EQ(ReadFile(patchOut / "ZoDraw.dll"), ReadFile(src + "ZoDraw.dll"));

    // The launcher's account cannot replace what every launcher installs.
    std::string accepted;
    // The tamper script is pointed at the published file itself and exits with 0 only when the FTP
    // server refused all four attempts.
    EXPECT_EQ(svc_test::RunProgram({"/usr/bin/python3", "-c", kTamper, a.GetString("PHSVR_IP"),
                                    std::to_string(a.GetInt("PHSVR_PORT")), a.GetString("PHSVR_ID"),
                                    a.GetString("PHSVR_PASSWD"), std::string(a.GetString("PH_PATH")) + "/KelvaraComp.dll"},
                                   &accepted),
              0)
        << "accepted: " << accepted;
    EXPECT_EQ(ReadFile(fs::path(root) / "patch" / "1.0.2" / "KelvaraComp.dll"), ReadFile(src + "KelvaraComp.dll"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "evil"));

    // A launcher without a valid client sends the number 0 and gets the newest full setup.
    CKSMPParser none("CLIENT", "LNSVR", "req_clchk");
    none.SetString("skey", std::string(svc::kClientKey).c_str());
    // Here the versions are sent as numbers rather than strings.
    none.SetInt("pver", 0);
    none.SetInt("mver", 0);
    ASSERT_TRUE(login.Ask(none, a));
    ASSERT_EQ(a.GetReturnString(), "210");
    // The newest full setup is 1.0.1's, because 1.0.2 was published as a patch only.
    EXPECT_STREQ(a.GetString("PH_PATH"), "/setup/1.0.1/setup.exe");
    const fs::path setupOut = dir + "/got-setup";
    fs::create_directories(setupOut);
    ASSERT_EQ(svc_test::RunProgram({"/usr/bin/python3", "-c", kFetch, a.GetString("PHSVR_IP"),
                                    std::to_string(a.GetInt("PHSVR_PORT")), a.GetString("PHSVR_ID"),
                                    a.GetString("PHSVR_PASSWD"), a.GetString("PH_PATH"), setupOut.string(), "file"}),
              0);
    EXPECT_EQ(ReadFile(setupOut / "setup.exe"), ReadFile(src + "setup.exe"));

    // When mver names the newest published version, the check answers 100 even though pver is
    // older.
    ASSERT_TRUE(login.Ask(ClientCheck("1.0.1", "1.0.2"), a));
    EXPECT_EQ(a.GetReturnString(), "100");
}

TEST(PatchList, ReadAsTheLauncherReadsIt)
{
    std::string version;
    std::vector<std::string> names;
    const std::string made = svc::MakePatchList("1.0.3", {{"a.dll", "@INSTALL_PATH@\\a.dll"}, {"b", "c:\\x\\b"}});
    ASSERT_TRUE(svc::ReadPatchList(made, version, names));
    EXPECT_EQ(version, "1.0.3");
    EXPECT_EQ(names, (std::vector<std::string>{"a.dll", "b"}));

    // Spaces vanish, text before the markers is ignored, and the last line may lack its end.
    ASSERT_TRUE(svc::ReadPatchList("x @VERSION@= 2.0\r\nnote\r\n@FILE_CNT@=1\r\nf 1.dll\t@INSTALL_PATH@\\f1.dll", version, names));
    EXPECT_EQ(version, "2.0");
    EXPECT_EQ(names, std::vector<std::string>{"f1.dll"});
    // Refused, in order: a count of zero, the count before the version, a count of 2 with one file
    // line, and a file line without a tab.
    const char* refused[] = {"@FILE_CNT@=0\r\n", "@FILE_CNT@=1\r\n@VERSION@=1\r\na\tb\r\n",
                             "@VERSION@=1\r\n@FILE_CNT@=2\r\na\tb\r\n", "@VERSION@=1\r\n@FILE_CNT@=1\r\nnotab\r\n"};
    for (const char* text : refused) EXPECT_FALSE(svc::ReadPatchList(text, version, names)) << text;
}

}  // namespace

namespace {

class PublishTest : public svc_test::StoreTest {};

TEST_P(PublishTest, APreparedListPublishesTheFilesItNamesOrNothing)
{
    const std::string dir = svc_test::MakeTempDir();
    const fs::path src = fs::path(dir) / "src", root = fs::path(dir) / "ftp";
    fs::create_directories(src);
    WriteFile(src / "a.dll", "AAAA");
    WriteFile(src / "KelvaraPatchList.inf", svc::MakePatchList("2.0", {{"a.dll", "@INSTALL_PATH@\\a.dll"}}));
    std::string message;
    // The fields are the version, the root, the setup, the patch files and a prepared list. Here
    // the list says 2.0 while 2.1 is asked for.
    svc::PublishRequest wrongVersion{"2.1", root.string(), "", {}, (src / "KelvaraPatchList.inf").string()};
    EXPECT_NE(svc::Publish(*store, wrongVersion, message), 100) << message;
    svc::PublishRequest missingFile{"2.0", root.string(), "", {(src / "none.dll").string()}, ""};
    EXPECT_NE(svc::Publish(*store, missingFile, message), 100) << message;
    svc::PublishRequest spaced{"2.0", root.string(), "", {(src / "a.dll").string() + "=C:\\Program Files\\a.dll"}, ""};
    // The install path "C:\Program Files\a.dll" contains a space, and it is refused before
    // anything is written.
    EXPECT_NE(svc::Publish(*store, spaced, message), 100) << message;  // the launcher would drop the space
    svc::PublishRequest badVersion{"2.0 beta", root.string(), (src / "a.dll").string(), {}, ""};
    EXPECT_NE(svc::Publish(*store, badVersion, message), 100) << message;
    std::vector<svc::Release> releases;
    ASSERT_EQ(store->ListReleases(releases), 100);
    EXPECT_TRUE(releases.empty());
    // None of the four refusals left a release row or a patch folder behind.
    EXPECT_FALSE(fs::exists(root / "patch"));

    // A prepared list publishes the files it names from its own folder, and the list is copied
    // byte for byte.
    svc::PublishRequest good{"2.0", root.string(), "", {}, (src / "KelvaraPatchList.inf").string()};
    ASSERT_EQ(svc::Publish(*store, good, message), 100) << message;
    EXPECT_EQ(ReadFile(root / "patch" / "2.0" / "a.dll"), "AAAA");
    EXPECT_EQ(ReadFile(root / "patch" / "2.0" / "KelvaraPatchList.inf"), ReadFile(src / "KelvaraPatchList.inf"));
    ASSERT_EQ(store->ListReleases(releases), 100);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].patchPath, "/patch/2.0");
    EXPECT_TRUE(releases[0].setupPath.empty());
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PublishTest, ::testing::Values("sqlite"));

}  // namespace
