// The stand-in handlers and the data manager's test fixture.
#include <gtest/gtest.h>

#include "tests/autologin/data_mgr_fixture_win.h"

namespace altest {

ClientLsinStub::ClientLsinStub(std::uint16_t cpPort) : port(cpPort) { SetHandlerName("CLIENT_LSIN"); }

int ClientLsinStub::OnExecute(CKSMPParser* message)
{
    const std::string& command = message->GetCommand();
    if (command == "get_cpsvr_info") {
        message->SetString("cpsvr_ip", host.c_str());
        message->SetInt("cpsvr_port", port);
        message->SetString("skey", kClientKey);
        message->SetString("uid", kDemoUser);
    } else if (command == "show_msg") {
        shown.push_back(message->GetString("message"));
    } else if (command == "reset") {
        ++resets;
    }
    return 1;
}

ComponentStub::ComponentStub() { SetHandlerName("KELVARA_COMP"); }

int ComponentStub::OnExecute(CKSMPParser* message)
{
    commands.push_back(message->GetCommand());
    if (message->GetCommand() == "add_new_group") {
        // As the component window does: the dialogs' new group goes to the store.
        CKSMPParser add("KELVARA_COMP", "atln_data_mgr", "add_group");
        add.SetString("group_name", message->GetString("group_name"));
        Execute(&add, 1);
    }
    return 1;
}

int ComponentStub::Count(const std::string& command) const
{
    int n = 0;
    for (const std::string& c : commands) n += c == command;
    return n;
}

SyncSession::SyncSession(std::uint16_t syncPort)
{
    CKSMPParser connect("CLIENT_LSIN", "syncsvr", "connect");
    connect.SetString("skey", kClientKey);
    connect.SetString("uid", kDemoUser);
    if (!m_socket.ConnectAndSendSocket("127.0.0.1", syncPort, &connect, 0, nullptr)) return;
    if (!m_socket.WaitForEvent("data ")) return;
    for (const std::string& event : m_socket.events)
        if (event.rfind("data ", 0) == 0 && event.find("/connect.100?") != std::string::npos) m_signedIn = true;
}

void DataMgrTest::SetUp()
{
    boxHandler = std::make_unique<fw::ScopedMessageHandler>([this](const fw::MessageRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    service = std::make_unique<StandInService>();
    ASSERT_TRUE(service->Start());
    sync = std::make_unique<SyncSession>(service->Port("sync"));
    ASSERT_TRUE(sync->SignedIn());
    lsin = std::make_unique<ClientLsinStub>(service->Port("cp"));
    comp = std::make_unique<ComponentStub>();
    mgr = std::make_unique<CAutoLoginDataMgr>();
    ASSERT_TRUE(mgr->CreateManager());
}

void DataMgrTest::TearDown()
{
    mgr.reset();
    comp.reset();
    lsin.reset();
    sync.reset();
    service.reset();
    boxHandler.reset();
}

CKSMPParser DataMgrTest::Run(const char* command, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    CKSMPParser message("KELVARA_COMP", "atln_data_mgr", command);
    for (const auto& [name, value] : fields) message.SetString(name, value.c_str());
    comp->Execute(&message, 1);
    return message;
}

bool DataMgrTest::Load()
{
    const int before = comp->Count("res_autologin");
    Run("init_mgr", {});
    return sockettest::PumpUntil([&] { return comp->Count("res_autologin") > before; }, 15000) && Settle();
}

bool DataMgrTest::Settle()
{
    return sockettest::PumpUntil([&] { return mgr->OpenConnections() == 0; }, 15000);
}

std::string DataMgrTest::Captions() const
{
    std::string out;
    for (const fw::MessageRequest& box : boxes) out += box.caption + ":" + box.text + "|";
    return out;
}

}  // namespace altest
