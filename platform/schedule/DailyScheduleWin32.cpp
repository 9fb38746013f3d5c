// The daily run as a task of the user's own in Task Scheduler, through its
// COM interface (ITaskService), as schtasks does it.
#include "platform/DailySchedule.h"

#include "platform/schedule/DailyTaskName.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <iterator>
#include <utility>

#include <windows.h>
#include <aclapi.h>
#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

namespace torvane::platform {

namespace {

// An interface pointer released when it goes.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com()
    {
        if (m_p)
            m_p->Release();
    }
    // A copy would hold the same pointer without an AddRef of its own, and the two destructors
    // would release one reference twice.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return m_p; }
    // For COM out-parameters: the callee overwrites the slot and passes one reference to this
    // object. Use it only while the pointer is still null, since an interface already held would
    // be overwritten without its Release.
    T** put() { return &m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// A BSTR freed when it goes.
class Text {
public:
    // The length is given in UTF-16 units, the terminator not counted, and the characters are
    // copied, so a temporary QString may be passed.
    explicit Text(const QString& text)
        : m_b(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size())))
    {
    }
    ~Text() { SysFreeString(m_b); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

// An empty VARIANT (VT_EMPTY) stands for an optional argument left out. It owns nothing, so no
// caller has to clear it.
VARIANT none()
{
    VARIANT v;
    VariantInit(&v);
    return v;
}

// COM for this thread while it lives.
class ComScope {
public:
    // Success includes S_FALSE, for a thread where COM was initialised already; that too needs its
    // own CoUninitialize. A failed call, such as on a thread already in the other threading model,
    // must not be balanced, hence m_ok.
    ComScope() : m_ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (m_ok)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_ok;
};

QString userName()
{
    wchar_t name[256];
    DWORD size = DWORD(std::size(name));
    // On success the name is zero-terminated, so no length is passed on. The fallback is a fixed
    // word, so the task's name can still be formed.
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QStringLiteral("user");
}

// torvane.exe beside this program (this may be torvane.com).
QString windowedProgram()
{
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    const QFileInfo file(QString::fromWCharArray(self, int(length)));
    // Only the last suffix is dropped before .exe is added: torvane.com gives torvane.exe, and
    // torvane.exe gives itself.
    return QDir::toNativeSeparators(file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".exe")));
}

// The text as Windows' wide-character functions take it.
const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// The path of an existing file or folder as the file system spells it, the
// same however it was reached (in another case, by short 8.3 names, through
// a link). A path that cannot be opened comes back as it is written.
QString canonicalPath(const QString& path)
{
    const QString written = QDir::toNativeSeparators(QDir::cleanPath(path));
    const HANDLE file = CreateFileW(wide(written), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return written;
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file, buffer, DWORD(std::size(buffer)),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= std::size(buffer))
        return written;
    // "\\?\D:\..." or "\\?\UNC\server\...": the forms without the prefix.
    const QString spelled = QString::fromWCharArray(buffer, int(length));
    if (spelled.startsWith(QLatin1String("\\\\?\\UNC\\")))
        return QStringLiteral("\\\\") + spelled.mid(8);
    if (spelled.startsWith(QLatin1String("\\\\?\\")))
        return spelled.mid(4);
    return spelled;
}

// This copy of the program, and its task.
struct Copy {
    QString program; // torvane.exe, which the task runs
    bool installed = false; // in the folder the installer puts it in
    QString taskName; // its own task's
    QString plainName; // what earlier releases named every copy's task
};

Copy thisCopy()
{
    Copy copy;
    copy.program = windowedProgram();
    const QString folder = canonicalPath(QFileInfo(copy.program).absolutePath());
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    copy.installed = !localAppData.isEmpty()
        && SameWindowsPath(folder, canonicalPath(QDir(localAppData).filePath(QStringLiteral("Programs/Torvane"))));
    const QString user = userName();
    copy.taskName = DailyTaskName(user, folder, copy.installed);
    copy.plainName = PlainDailyTaskName(user);
    return copy;
}

// Whether a task's program is this one, however either is spelled.
bool isThisProgram(const QString& taskProgram, const Copy& copy)
{
    if (taskProgram.isEmpty())
        return false;
    QString path = taskProgram.trimmed();
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    wchar_t expanded[MAX_PATH * 4];
    const DWORD length = ExpandEnvironmentStringsW(wide(path), expanded, DWORD(std::size(expanded)));
    if (length > 0 && length <= std::size(expanded))
        path = QString::fromWCharArray(expanded);
    return SameWindowsPath(canonicalPath(path), canonicalPath(copy.program));
}

// The accounts whose change to a file is no danger to the user's own task:
// the user, the system, the administrators and Windows' installer (who can
// change anything anyway), and "CREATOR OWNER" and "OWNER RIGHTS", which
// stand for the owner.
bool mayChangeTheUsersFiles(PSID sid, PSID user)
{
    if (EqualSid(sid, user))
        return true;
    for (const WELL_KNOWN_SID_TYPE trusted :
         {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinCreatorOwnerSid, WinCreatorOwnerRightsSid})
        if (IsWellKnownSid(sid, trusted))
            return true;
    PSID installer = nullptr;
    if (!ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", &installer))
        return false;
    const bool isInstaller = EqualSid(sid, installer);
    LocalFree(installer);
    return isInstaller;
}

QString accountName(PSID sid)
{
    wchar_t name[256], domain[256];
    DWORD nameSize = DWORD(std::size(name)), domainSize = DWORD(std::size(domain));
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return domainSize ? QString::fromWCharArray(domain) + u'\\' + QString::fromWCharArray(name)
                          : QString::fromWCharArray(name);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return QStringLiteral("?");
    const QString result = QString::fromWCharArray(text);
    LocalFree(text);
    return result;
}

// Who besides the user may change what the file or folder at path holds
// (write, add, delete or replace a file, or change who may), as its access
// list says; empty when nobody may. "?" when the list cannot be read.
QString othersWhoMayWrite(const QString& path)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QStringLiteral("?");
    alignas(TOKEN_USER) unsigned char buffer[512];
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    if (!known)
        return QStringLiteral("?");
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;

    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(path), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor)
        != ERROR_SUCCESS)
        return QStringLiteral("?");
    QStringList others;
    if (!acl) {
        others << QStringLiteral("Everyone"); // no list at all lets everybody do anything
    } else {
        constexpr ACCESS_MASK changes = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD
            | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* entry = nullptr;
            if (!GetAce(acl, i, &entry))
                continue;
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
                continue;
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            const PSID sid = &allowed->SidStart;
            if ((allowed->Mask & changes) && !mayChangeTheUsersFiles(sid, user) && !others.contains(accountName(sid)))
                others << accountName(sid);
        }
    }
    LocalFree(descriptor);
    return others.join(QStringLiteral("、"));
}

QString failure(const QString& what, HRESULT result)
{
    // The cast to unsigned keeps a failed HRESULT, which is negative, from printing with a minus
    // sign: E_ACCESSDENIED comes out as 0x80070005, padded to eight digits.
    return QStringLiteral("无法%1（Task Scheduler 错误 0x%2）").arg(what).arg(quint32(result), 8, 16, QLatin1Char('0'));
}

// The root folder of the user's Task Scheduler; an error text when it cannot be reached.
QString openRoot(Com<ITaskService>& service, Com<ITaskFolder>& root)
{
    HRESULT r = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                 reinterpret_cast<void**>(service.put()));
    if (FAILED(r))
        return failure(QStringLiteral("打开任务计划程序"), r);
    // Four empty arguments mean the local computer and the current user's own token. GetFolder
    // works only on a connected service.
    r = service->Connect(none(), none(), none(), none());
    if (FAILED(r))
        return failure(QStringLiteral("连接任务计划程序"), r);
    const Text rootPath(QStringLiteral("\\"));
    r = service->GetFolder(rootPath, root.put());
    return FAILED(r) ? failure(QStringLiteral("打开任务计划程序的任务文件夹"), r) : QString();
}

bool isMissing(HRESULT result)
{
    return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// The Command of the first Exec action in a task's definition as Task
// Scheduler stores it (XML, in UTF-16 or UTF-8); empty when it names none.
QString commandInDefinition(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    bool inExec = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Exec")
            inExec = true;
        else if (reader.isEndElement() && reader.name() == u"Exec")
            inExec = false;
        else if (inExec && reader.isStartElement() && reader.name() == u"Command")
            return reader.readElementText().trimmed();
    }
    return {};
}

// The program a task in the root folder runs: its first action's, as Task
// Scheduler gives it. Wine's Task Scheduler gives no actions (it keeps none
// of those it is given, and reads none of a stored definition): then the
// definition stored under %SystemRoot%\System32\Tasks is read instead, where
// the user may read it. Empty when neither tells.
QString programOf(IRegisteredTask* task, const QString& name)
{
    Com<ITaskDefinition> definition;
    Com<IActionCollection> actions;
    Com<IAction> action;
    Com<IExecAction> exec;
    LONG count = 0;
    if (SUCCEEDED(task->get_Definition(definition.put())) && SUCCEEDED(definition->get_Actions(actions.put()))
        && SUCCEEDED(actions->get_Count(&count)) && count > 0 && SUCCEEDED(actions->get_Item(1, action.put()))
        && SUCCEEDED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put())))) {
        BSTR path = nullptr;
        if (SUCCEEDED(exec->get_Path(&path)) && path) {
            const QString program = QString::fromWCharArray(path, int(SysStringLen(path)));
            SysFreeString(path);
            if (!program.isEmpty())
                return program;
        }
    }
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, UINT(std::size(system)));
    if (length == 0 || length >= std::size(system))
        return {};
    QFile stored(QString::fromWCharArray(system, int(length)) + QStringLiteral("\\Tasks\\") + name);
    if (!stored.open(QIODevice::ReadOnly))
        return {};
    return commandInDefinition(stored.read(1 << 20));
}

} // namespace

ScheduleOutcome ScheduleDailyRun(QTime at)
{
    // The task runs whatever is in the program's folder, every day, as the
    // user: nobody else may be able to put anything there.
    const Copy copy = thisCopy();
    const QString& program = copy.program;
    const QString programFolder = QDir::toNativeSeparators(QFileInfo(program).absolutePath());
    for (const QString& path : {programFolder, program}) {
        if (const QString others = othersWhoMayWrite(path); !others.isEmpty()) {
            const QString ownFolder = QDir::toNativeSeparators(
                QDir(qEnvironmentVariable("LOCALAPPDATA")).filePath(QStringLiteral("Programs/Torvane")));
            return {
                ScheduleOutcome::Result::UnsafeFolder,
                QStringLiteral("没有安排每日工作：%1 不只是您能修改（%2 也能写入），每日任务会以您的身份"
                               "运行其中的程序。请用安装包（Torvane 的 MSI）把程序装到您自己的文件夹 %3，"
                               "或放到只有您能写入的文件夹，再从那里安排。")
                    .arg(path, others == QStringLiteral("?") ? QStringLiteral("无法读取其权限") : others, ownFolder)};
        }
    }

    const ComScope com;
    Com<ITaskService> service;
    Com<ITaskFolder> root;
    if (const QString error = openRoot(service, root); !error.isEmpty())
        return {ScheduleOutcome::Result::Refused, error};

    Com<ITaskDefinition> task;
    HRESULT r = service->NewTask(0, task.put());
    const QString make = QStringLiteral("安排每日工作");
    if (FAILED(r))
        return {ScheduleOutcome::Result::Refused, failure(make, r)};

    Com<IRegistrationInfo> info;
    if (SUCCEEDED(task->get_RegistrationInfo(info.put()))) {
        const Text author(QStringLiteral("Torvane"));
        const Text description(QStringLiteral("每天登录并完成一次 Torvane 工作（%1 --work-once）").arg(program));
        info->put_Author(author);
        info->put_Description(description);
    }

    // Only while the user is logged on: the remembered password is in their
    // own Credential Manager. A day missed while the computer was off runs
    // once it can; a run never lasts past an hour, nor starts twice.
    Com<IPrincipal> principal;
    if (SUCCEEDED(task->get_Principal(principal.put())))
        principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN);
    Com<ITaskSettings> settings;
    if (SUCCEEDED(task->get_Settings(settings.put()))) {
        settings->put_StartWhenAvailable(VARIANT_TRUE);
        settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE);
        settings->put_StopIfGoingOnBatteries(VARIANT_FALSE);
        settings->put_MultipleInstances(TASK_INSTANCES_IGNORE_NEW);
        const Text hour(QStringLiteral("PT1H"));
        settings->put_ExecutionTimeLimit(hour);
    }

    Com<ITriggerCollection> triggers;
    Com<ITrigger> trigger;
    Com<IDailyTrigger> daily;
    r = task->get_Triggers(triggers.put());
    if (SUCCEEDED(r))
        r = triggers->Create(TASK_TRIGGER_DAILY, trigger.put());
    if (SUCCEEDED(r))
        r = trigger->QueryInterface(IID_IDailyTrigger, reinterpret_cast<void**>(daily.put()));
    if (FAILED(r))
        return {ScheduleOutcome::Result::Refused, failure(make, r)};
    const Text start(QDate::currentDate().toString(Qt::ISODate) + u'T' + at.toString(QStringLiteral("HH:mm:00")));
    daily->put_StartBoundary(start);
    daily->put_DaysInterval(1);

    Com<IActionCollection> actions;
    Com<IAction> action;
    Com<IExecAction> exec;
    r = task->get_Actions(actions.put());
    if (SUCCEEDED(r))
        r = actions->Create(TASK_ACTION_EXEC, action.put());
    if (SUCCEEDED(r))
        r = action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.put()));
    if (FAILED(r))
        return {ScheduleOutcome::Result::Refused, failure(make, r)};
    const Text path(program), arguments(QStringLiteral("--work-once")),
        folder(QDir::toNativeSeparators(QFileInfo(program).absolutePath()));
    exec->put_Path(path);
    exec->put_Arguments(arguments);
    exec->put_WorkingDirectory(folder);

    // The plain-named task: an earlier release's from this copy is replaced
    // by this copy's own; the installed copy's own is that name.
    bool replacesPlain = false;
    QString plainRan;
    {
        Com<IRegisteredTask> plain;
        const Text plainName(copy.plainName);
        if (SUCCEEDED(root->GetTask(plainName, plain.put()))) {
            plainRan = programOf(plain.get(), copy.plainName);
            replacesPlain = !copy.installed && isThisProgram(plainRan, copy);
        }
    }

    const Text name(copy.taskName);
    Com<IRegisteredTask> registered;
    VARIANT noPassword = none();
    r = root->RegisterTaskDefinition(name, task.get(), TASK_CREATE_OR_UPDATE, none(), none(),
                                     TASK_LOGON_INTERACTIVE_TOKEN, noPassword, registered.put());
    if (FAILED(r))
        return {ScheduleOutcome::Result::Refused, failure(make, r)};
    QString text = QStringLiteral("已安排每日工作：每天 %1 运行 %2 --work-once（任务“%3”；错过的一天在开机后补上）")
                       .arg(at.toString(QStringLiteral("HH:mm")), program, copy.taskName);
    if (replacesPlain) {
        const Text plainName(copy.plainName);
        r = root->DeleteTask(plainName, 0);
        if (FAILED(r) && !isMissing(r))
            return {ScheduleOutcome::Result::Refused,
                    text
                        + QStringLiteral("\n但旧版本为这个副本安排的任务“%1”无法删除（Task Scheduler 错误 0x%2），"
                                         "它也每天运行这个程序：请在任务计划程序里删除它")
                              .arg(copy.plainName)
                              .arg(quint32(r), 8, 16, QLatin1Char('0'))};
        text += QStringLiteral("\n旧版本为这个副本安排的任务“%1”已由它取代（已删除）").arg(copy.plainName);
    } else if (copy.installed && !plainRan.isEmpty() && !isThisProgram(plainRan, copy)) {
        text += QStringLiteral("\n这个任务此前运行的是 %1，现在运行这个程序").arg(plainRan);
    }
    return {ScheduleOutcome::Result::Done, text};
}

ScheduleOutcome UnscheduleDailyRun()
{
    const Copy copy = thisCopy();
    const ComScope com;
    Com<ITaskService> service;
    Com<ITaskFolder> root;
    if (const QString error = openRoot(service, root); !error.isEmpty())
        return {ScheduleOutcome::Result::Refused, error};

    // This copy's own task, and, for a copy that is not the installed one,
    // the plain-named task an earlier release made from it.
    QStringList names{copy.taskName};
    if (!copy.installed)
        names << copy.plainName;
    QStringList removed;
    for (const QString& taskName : names) {
        const Text name(taskName);
        Com<IRegisteredTask> task;
        HRESULT r = root->GetTask(name, task.put());
        if (isMissing(r))
            continue;
        if (FAILED(r))
            return {ScheduleOutcome::Result::Refused, failure(QStringLiteral("读取任务“%1”").arg(taskName), r)};
        const QString ran = programOf(task.get(), taskName);
        const bool legacy = taskName != copy.taskName;
        if (legacy && !isThisProgram(ran, copy))
            continue; // another copy's
        r = root->DeleteTask(name, 0);
        if (FAILED(r) && !isMissing(r))
            return {ScheduleOutcome::Result::Refused, failure(QStringLiteral("取消每日工作"), r)};
        // Its name says whose it is where Task Scheduler does not say what it runs.
        const QString program = ran.isEmpty() ? copy.program : ran;
        removed << (legacy ? QStringLiteral("旧版本为这个副本安排的任务“%1”（运行 %2 --work-once）")
                           : QStringLiteral("任务“%1”（运行 %2 --work-once）"))
                       .arg(taskName, program);
    }
    if (removed.isEmpty())
        return {ScheduleOutcome::Result::Done, QStringLiteral("没有安排每日工作（任务“%1”不存在）").arg(copy.taskName)};
    return {ScheduleOutcome::Result::Done,
            QStringLiteral("每日工作已取消：删除了") + removed.join(QStringLiteral("、"))};
}

bool HasDailyScheduler()
{
    return true;
}

} // namespace torvane::platform
