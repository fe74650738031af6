// The return values of the service's answers. The programs treat 100 as success everywhere and
// show a text for the other values they know; the rest are the service's own.
#pragma once

namespace svc::code {

constexpr int kOk = 100;

// Signing in ("RES_LSIN", "RES_EXPIRE", "connect").
constexpr int kNotMember = 200;
constexpr int kWrongPassword = 300;
constexpr int kExpired = 300;  // "RES_EXPIRE": the member's time of use has ended
constexpr int kMemberNotUsable = 510;

// The site's own sign-in at the login server ("RES_LSIN" to "SITE").
constexpr int kSiteKeyUnknown = 200;   // "spasswd" is not the site password
constexpr int kSiteKeyNotUsable = 400;  // "skey" is not the client key

// Registration ("RES_MEMBER").
constexpr int kIdRegistered = 200;
constexpr int kJuminRegistered = 210;

// Changes of groups and logins; the values follow the data manager's own codes.
constexpr int kGroupNameExists = 200;
constexpr int kNoSuchEntryToDelete = 200;
constexpr int kNoSuchGroupOrEntry = 210;
constexpr int kAlreadyPresent = 220;  // a group name or URL, or deleting the default group
constexpr int kTargetGroupMissing = 230;
constexpr int kSeqInUse = 240;
constexpr int kLimitReached = 250;  // too many groups or logins for one user

// The synchronisation manager's "ask again".
constexpr int kAskAgain = 300;

// Every server: the client key is wrong, or the request lacks a field, carries one that is too
// long, or a number that is no number.
constexpr int kWrongClientKey = 401;
constexpr int kBadRequest = 990;
// A member's groups and logins asked for or changed from an address that does not hold the
// member's signed-in synchronisation session (nor held it in the last minute): answered as a
// bad request, so that it tells an outsider nothing more.
constexpr int kNoSession = kBadRequest;

// A store failure, per server, as the programs name it.
constexpr int kLoginServerFailure = 700;
constexpr int kClientServerFailure = 900;
constexpr int kSyncManagerFailure = 600;
constexpr int kSyncServerFailure = 500;
constexpr int kSiteServerFailure = 800;

}  // namespace svc::code
