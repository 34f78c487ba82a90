/*
 * Moves the instance's user sessions one second on: a logon if one is due, then a logoff if one is
 * due, then small changes between work and rest. Each logon or logoff changes both the
 * InstanceModel, from which later steps choose, and the lab's tables, which readers see, so the
 * two have to be changed together. Every choice draws from the one SeededRandom passed in, so
 * adding, dropping or reordering a draw changes what a seed replays. The first write that fails
 * ends the step with false.
 */
#include "agenthost/workload/session_traffic.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <vector>

namespace agenthost {
namespace {

// LogOn draws evenly among the rows, so a user with more rows logs on more often: APP_ORDER has 3
// of the 11.
struct Client {
  const char* username;
  const char* osuser;
  const char* machine;
  // Goes only into the v$session row; the model's session does not keep it.
  const char* terminal;
  const char* program;
  const char* module;
  const char* sql_id;  // a statement of the lab's v$sqlarea that it runs
};

// Who uses the instance: the application servers, the finance and research
// departments' desktops, reports and a DBA.
const Client kClients[] = {
    {"APP_ORDER", "appuser", "appsrv01", "unknown", "order-service", "订单结算", "8f2kq1a9wzx3d"},
    {"APP_ORDER", "appuser", "appsrv02", "unknown", "order-service", "订单结算", "3hy7b0ctf4n2u"},
    {"APP_ORDER", "appuser", "appsrv02", "unknown", "order-service", "order-service",
     "0zz9ag3p2k1xm"},
    {"APP_PAY", "payuser", "appsrv03", "unknown", "PaymentService", "支付对账", "6dq0w5kzr9m7e"},
    {"FIN", "李娜", "CAIWU-PC03", "PC03", "财务月结.exe", "月末结账", "2tk8n6sjw1p4b"},
    {"FIN", "王芳", "CAIWU-PC05", "PC05", "财务月结.exe", "月末结账", "9ra3c7vxe2q5h"},
    {"FIN", "赵敏", "CAIWU-PC08", "PC08", "财务月结.exe", "月末结账", "7bq2w9x4c1m8n"},
    {"HR", "张伟", "WORKGROUP\\研发部-PC07", "PC07", "dbquery.exe", "数据查询工具",
     "1w8dmq6pa3zt0"},
    {"HR", "刘洋", "WORKGROUP\\研发部-PC11", "PC11", "dbquery.exe", "数据查询工具",
     "1w8dmq6pa3zt0"},
    {"RPT_USER", "rptuser", "bi-srv01", "unknown", "ReportServer.exe", "销售日报",
     "4mfp8z1yd6k0s"},
    {"SYS", "oracle", "dbhost01", "pts/1", "sqlplus@dbhost01 (TNS V1-V3)",
     "sqlplus@dbhost01 (TNS V1-V3)", "5c9xv2mhq8r1k"},
};
// Fewer user sessions than this log off; more do not log on.
constexpr size_t kFewestSessions = 14;
constexpr size_t kMostSessions = 40;
// LogOn picks sids from 7 to this one, 394 in all, far more than the 40 user sessions that stop
// further logons.
constexpr int64_t kHighestSid = 400;
// The lab's clock: its seed shows the instance at this moment.
constexpr std::time_t kSeedMoment = 1797930000;  // 2026-12-22 09:00:00 UTC

std::string LabTime(double now) {
  const std::time_t moment = kSeedMoment + static_cast<std::time_t>(now);
  std::tm parts{};
  gmtime_r(&moment, &parts);
  // The 19 characters of the format and the closing null.
  char text[20];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace

bool SessionTraffic::Step(InstanceModel* model, SeededRandom* random, double now) {
  // Counted before this second's logon, so a session that logs on now does not yet help to allow a
  // logoff below.
  size_t users = 0;
  for (const auto& [sid, session] : model->sessions) users += session.background ? 0 : 1;
  if (now >= next_logon_) {
    // The next time is set even when the instance is full, so a logon that is skipped is not made
    // up for later but waits for a new turn.
    next_logon_ = now + static_cast<double>(random->Between(10, 40));
    if (users < kMostSessions && !LogOn(model, random, now)) return false;
  }
  if (now >= next_logoff_) {
    next_logoff_ = now + static_cast<double>(random->Between(15, 50));
    std::vector<int64_t> idle;
    for (const auto& [sid, session] : model->sessions) {
      // Sessions at work or not free are passed over, so a logoff does not cut into a lock chain;
      // DBSNMP stays logged on.
      if (model->Free(sid) && !session.active && session.username != "DBSNMP") idle.push_back(sid);
    }
    if (users > kFewestSessions && !idle.empty() &&
        !LogOff(model, idle[random->Between(0, static_cast<int64_t>(idle.size()) - 1)])) {
      return false;
    }
  }
  // A few free sessions start or finish a piece of work.
  for (auto& [sid, session] : model->sessions) {
    // The chance is drawn for free sessions only, because of the order of the conditions. At 0.04
    // a second, a session that stays free changes about every 25 seconds.
    if (model->Free(sid) && random->Chance(0.04) && !model->SetActivity(sid, !session.active)) {
      return false;
    }
  }
  return true;
}

bool SessionTraffic::LogOn(InstanceModel* model, SeededRandom* random, double now) {
  // Starts at a random sid and takes the next one not in use, going from 400 back to 7. The search
  // ends only because some sid in the range is free.
  int64_t sid = random->Between(7, kHighestSid);
  while (model->sessions.count(sid)) sid = sid == kHighestSid ? 7 : sid + 1;
  const Client& client = kClients[random->Between(0, std::size(kClients) - 1)];
  const int64_t serial = random->Between(1, 65535);
  const int64_t process = next_process_++;
  char paddr[17];
  // Eight zeros, an E and seven hex digits make 16 characters and the null. The first process,
  // 40000, gives 00000000E0009C40; as the number only grows, each logon gets an address of its
  // own, which ties its v$session row to its v$process row.
  std::snprintf(paddr, sizeof paddr, "00000000E%07llX", static_cast<unsigned long long>(process));
  const std::string logon = LabTime(now);
  InstanceModel::Session& session = model->sessions[sid];
  session = {serial, client.username, client.osuser, std::to_string(process + 1000),
             client.machine, client.program, client.module, client.sql_id, false, false};
  LabWriter* lab = model->lab();
  // The session needs its process, wait and I/O rows as well, since the views are read together
  // and the workload test looks for sessions that lack them. The && stops at the first insert that
  // fails. The wait starts at 0 seconds in state WAITING, so AgeLocksAndWaits lets it grow from
  // there.
  return lab->Execute(
             "INSERT INTO v$session (sid, \"serial#\", paddr, username, command, status, osuser, "
             "process, machine, terminal, program, type, sql_id, module, logon_time) "
             "VALUES (?, ?, ?, ?, 0, 'INACTIVE', ?, ?, ?, ?, ?, 'USER', ?, ?, ?)",
             {sid, serial, std::string(paddr), session.username, session.osuser, session.process,
              session.machine, std::string(client.terminal), session.program, session.sql_id,
              session.module, logon}) &&
         lab->Execute("INSERT INTO v$process VALUES (?, ?, ?, 'oracle', 1, ?, NULL, ?, ?, ?)",
                      {std::string(paddr), process % 1000 + 100, std::to_string(process),
                       std::string("oracle@dbhost01"), random->Between(1500000, 4000000),
                       static_cast<int64_t>(4194304), static_cast<int64_t>(6291456)}) &&
         lab->Execute("INSERT INTO v$sesstat (sid, \"statistic#\", value) VALUES (?, 0, 1)",
                      {sid}) &&
         lab->Execute("INSERT INTO v$sesstat (sid, \"statistic#\", value) VALUES (?, 12, 0)",
                      {sid}) &&
         lab->Execute("INSERT INTO v$sesstat (sid, \"statistic#\", value) VALUES (?, 14, 0)",
                      {sid}) &&
         lab->Execute("INSERT INTO v$sess_io VALUES (?, 0, 0, 0, 0, 0, 0)", {sid}) &&
         lab->Execute("INSERT INTO v$session_wait VALUES (?, 1, 'SQL*Net message from client', "
                      "'driver id', 1413697536, '#bytes', 1, NULL, 0, 'Idle', 0, 0, 'WAITING')",
                      {sid}) &&
         // Every session holds the edition lock in shared mode.
         model->AddLock(sid, "AE", 134, 0, 4, 0) &&
         lab->Execute("UPDATE v$sysstat SET value = value + 1 WHERE name = 'logons cumulative'");
}

// The sid has to be in the model. The serial is read before the erase, as the kill row names the
// session by both numbers.
bool SessionTraffic::LogOff(InstanceModel* model, int64_t sid) {
  const int64_t serial = model->sessions[sid].serial;
  model->sessions.erase(sid);
  // The lab's own way of ending a session removes its rows everywhere.
  return model->lab()->Execute("INSERT INTO lab_kill_session VALUES (?, ?)", {sid, serial});
}

}  // namespace agenthost
