#include "TaskList.h"

#include <fcntl.h>
#include <unistd.h>

#include <QLoggingCategory>

#include <libical/ical.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace platform::office {

namespace {

Q_LOGGING_CATEGORY(lcTaskList, "nodara.platform.office")

const char kTaskListUserName[] = "X-NDNAME";
const char kTaskListTotalWork[] = "X-NDTOTALWORK";
// OLE dates count days from 30 December 1899, which is 25569 days before 1970.
constexpr long long kTaskListOleEpochDays = 25569;
// 1 January 100 and 31 December 9999: what an OLE date can hold.
constexpr double kTaskListFirstDate = -657434.0;
constexpr double kTaskListLastDate = 2958466.0;
// Held changes are written by this many at least, so a short list is not rewritten each time.
constexpr size_t kTaskListLeastHeld = 64;

long long TaskListDaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void TaskListCivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

double TaskListOleDate(int y, int m, int d, int hour, int minute, int second)
{
    return static_cast<double>(TaskListDaysFromCivil(y, m, d) + kTaskListOleEpochDays)
           + (hour * 3600 + minute * 60 + second) / 86400.0;
}

/// A date-time property's value as a local OLE date: floating times and dates stand as written,
/// UTC and zoned ones are moved into the local zone.
double TaskListReadDate(icalcomponent* pTask, icalproperty_kind kind)
{
    icalproperty* pProperty = icalcomponent_get_first_property(pTask, kind);
    if (!pProperty)
        return TaskData::kNoDate;
    const icaltimetype t = icalproperty_get_datetime_with_component(pProperty, pTask);
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return TaskData::kNoDate;
    if (t.is_date)
        return TaskListOleDate(t.year, t.month, t.day, 0, 0, 0);
    if (!t.zone)
        return TaskListOleDate(t.year, t.month, t.day, t.hour, t.minute, t.second);
    const time_t utc = icaltime_as_timet_with_zone(t, t.zone);
    tm local{};
    if (!localtime_r(&utc, &local))
        return TaskData::kNoDate;
    return TaskListOleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
}

/// A local OLE date as a floating time, or a plain date when it has no time of day.
icaltimetype TaskListTimeOf(double date)
{
    long long days = static_cast<long long>(std::floor(date));
    long long seconds = std::llround((date - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    icaltimetype t = icaltime_null_time();
    TaskListCivilFromDays(days - kTaskListOleEpochDays, t.year, t.month, t.day);
    if (seconds == 0) {
        t.is_date = 1;
        return t;
    }
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

bool TaskListSameDate(double a, double b)
{
    return std::fabs(a - b) < 0.5 / 86400.0;
}

std::string TaskListText(const char* pText)
{
    return pText ? std::string(pText) : std::string();
}

/// Text with its line breaks as iCalendar writes them; a lone carriage return would end the
/// line for some readers.
std::string TaskListLines(const std::string& text)
{
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

/// A user property's name as an iCalendar property name: "NDid" is X-NDID.
std::string TaskListXName(const std::string& name)
{
    std::string xname = "X-";
    for (const char c : name)
        xname += std::isalnum(static_cast<unsigned char>(c))
                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                     : '-';
    return xname;
}

long TaskListImportanceOf(int priority)
{
    if (priority >= 1 && priority <= 4)
        return 2;
    if (priority >= 6 && priority <= 9)
        return 0;
    return 1;
}

TaskData TaskListReadTask(icalcomponent* pTask)
{
    TaskData task;
    task.uid = TaskListText(icalcomponent_get_uid(pTask));
    if (icalcomponent_get_first_property(pTask, ICAL_SUMMARY_PROPERTY))
        task.subject = TaskListText(icalcomponent_get_summary(pTask));
    if (icalcomponent_get_first_property(pTask, ICAL_DESCRIPTION_PROPERTY))
        task.body = TaskListText(icalcomponent_get_description(pTask));
    task.startDate = TaskListReadDate(pTask, ICAL_DTSTART_PROPERTY);
    task.dueDate = TaskListReadDate(pTask, ICAL_DUE_PROPERTY);
    if (icalproperty* p = icalcomponent_get_first_property(pTask, ICAL_PERCENTCOMPLETE_PROPERTY))
        task.percentComplete = std::clamp(icalproperty_get_percentcomplete(p), 0, 100);
    else if (icalcomponent_get_status(pTask) == ICAL_STATUS_COMPLETED)
        task.percentComplete = 100;
    if (icalproperty* p = icalcomponent_get_first_property(pTask, ICAL_PRIORITY_PROPERTY))
        task.importance = TaskListImportanceOf(icalproperty_get_priority(p));
    if (icalproperty* p = icalcomponent_get_first_property(pTask, ICAL_CLASS_PROPERTY)) {
        switch (icalproperty_get_class(p)) {
        case ICAL_CLASS_PUBLIC:
        case ICAL_CLASS_NONE:
            break;
        case ICAL_CLASS_CONFIDENTIAL:
            task.sensitivity = 3;
            break;
        default: // a class it does not know is private, as iCalendar asks
            task.sensitivity = 2;
            break;
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(pTask, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(pTask, ICAL_X_PROPERTY)) {
        const std::string xname = TaskListText(icalproperty_get_x_name(p));
        const std::string value = TaskListText(icalproperty_get_x(p));
        if (xname == kTaskListTotalWork) {
            task.totalWork = std::strtol(value.c_str(), nullptr, 10);
            continue;
        }
        const char* pName = icalproperty_get_parameter_as_string(p, kTaskListUserName);
        if (pName)
            task.userProperties.emplace_back(pName, value);
        else if (xname == "X-NDID")
            task.userProperties.emplace_back("NDid", value);
    }
    return task;
}

void TaskListCollect(icalcomponent* pCalendar, std::vector<TaskData>& tasks)
{
    for (icalcomponent* pTask = icalcomponent_get_first_component(pCalendar, ICAL_VTODO_COMPONENT);
         pTask; pTask = icalcomponent_get_next_component(pCalendar, ICAL_VTODO_COMPONENT))
        tasks.push_back(TaskListReadTask(pTask));
}

/// The calendars of parsed text: the root itself, or each calendar under a root of several.
std::vector<icalcomponent*> TaskListCalendars(icalcomponent* pRoot)
{
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(pRoot) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(pRoot);
    } else if (icalcomponent_isa(pRoot) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* p = icalcomponent_get_first_component(pRoot, ICAL_VCALENDAR_COMPONENT);
             p; p = icalcomponent_get_next_component(pRoot, ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(p);
    }
    return calendars;
}

/// Parsed text, or null when it holds no calendar. The parser's own error notes are dropped, so
/// a rewrite never adds them to the file.
icalcomponent* TaskListParse(const std::string& text)
{
    icalcomponent* pRoot = icalparser_parse_string(text.c_str());
    if (!pRoot)
        return nullptr;
    if (TaskListCalendars(pRoot).empty()) {
        icalcomponent_free(pRoot);
        return nullptr;
    }
    icalcomponent_strip_errors(pRoot);
    return pRoot;
}

icalcomponent* TaskListNewCalendar()
{
    icalcomponent* pCalendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(pCalendar, icalproperty_new_prodid("-//Nodara//Task list//EN"));
    icalcomponent_add_property(pCalendar, icalproperty_new_version("2.0"));
    return pCalendar;
}

std::string TaskListNewUid()
{
    std::random_device random;
    unsigned char bytes[16];
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string uid;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            uid += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        uid += hex;
    }
    return uid;
}

void TaskListRemoveAll(icalcomponent* pTask, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(pTask, kind)) {
        icalcomponent_remove_property(pTask, p);
        icalproperty_free(p);
    }
}

void TaskListRemoveX(icalcomponent* pTask, const std::string& xname)
{
    for (icalproperty* p = icalcomponent_get_first_property(pTask, ICAL_X_PROPERTY); p;) {
        icalproperty* pNext = icalcomponent_get_next_property(pTask, ICAL_X_PROPERTY);
        if (TaskListText(icalproperty_get_x_name(p)) == xname) {
            icalcomponent_remove_property(pTask, p);
            icalproperty_free(p);
        }
        p = pNext;
    }
}

void TaskListSet(icalcomponent* pTask, icalproperty_kind kind, icalproperty* pNew)
{
    TaskListRemoveAll(pTask, kind);
    if (pNew)
        icalcomponent_add_property(pTask, pNew);
}

icalproperty* TaskListDateProperty(icalproperty_kind kind, double date)
{
    if (TaskListSameDate(date, TaskData::kNoDate))
        return nullptr;
    const icaltimetype t = TaskListTimeOf(date);
    return kind == ICAL_DTSTART_PROPERTY ? icalproperty_new_dtstart(t) : icalproperty_new_due(t);
}

/// Replaces only what changed since the task was read, so whatever else the entry holds (and
/// how another program wrote the fields left alone) stays as it was.
void TaskListApply(icalcomponent* pTask, const TaskData& old, const TaskData& task,
                   icaltimetype now)
{
    if (task.subject != old.subject)
        TaskListSet(pTask, ICAL_SUMMARY_PROPERTY,
                    icalproperty_new_summary(TaskListLines(task.subject).c_str()));
    if (task.body != old.body)
        TaskListSet(pTask, ICAL_DESCRIPTION_PROPERTY,
                    task.body.empty()
                        ? nullptr
                        : icalproperty_new_description(TaskListLines(task.body).c_str()));
    if (!TaskListSameDate(task.startDate, old.startDate))
        TaskListSet(pTask, ICAL_DTSTART_PROPERTY,
                    TaskListDateProperty(ICAL_DTSTART_PROPERTY, task.startDate));
    if (!TaskListSameDate(task.dueDate, old.dueDate))
        TaskListSet(pTask, ICAL_DUE_PROPERTY,
                    TaskListDateProperty(ICAL_DUE_PROPERTY, task.dueDate));
    if (task.percentComplete != old.percentComplete) {
        const int percent = static_cast<int>(std::clamp(task.percentComplete, 0L, 100L));
        TaskListSet(pTask, ICAL_PERCENTCOMPLETE_PROPERTY,
                    icalproperty_new_percentcomplete(percent));
        const icalproperty_status status = percent == 100 ? ICAL_STATUS_COMPLETED
                                           : percent == 0 ? ICAL_STATUS_NEEDSACTION
                                                          : ICAL_STATUS_INPROCESS;
        TaskListSet(pTask, ICAL_STATUS_PROPERTY, icalproperty_new_status(status));
        TaskListSet(pTask, ICAL_COMPLETED_PROPERTY,
                    percent == 100 ? icalproperty_new_completed(now) : nullptr);
    }
    if (task.importance != old.importance) {
        const int priority = task.importance >= 2 ? 1 : task.importance <= 0 ? 9 : 5;
        TaskListSet(pTask, ICAL_PRIORITY_PROPERTY, icalproperty_new_priority(priority));
    }
    if (task.sensitivity != old.sensitivity) {
        const icalproperty_class cls = task.sensitivity == 2   ? ICAL_CLASS_PRIVATE
                                       : task.sensitivity == 3 ? ICAL_CLASS_CONFIDENTIAL
                                                               : ICAL_CLASS_PUBLIC;
        TaskListSet(pTask, ICAL_CLASS_PROPERTY, icalproperty_new_class(cls));
    }
    if (task.totalWork != old.totalWork) {
        TaskListRemoveX(pTask, kTaskListTotalWork);
        icalproperty* p = icalproperty_new_x(std::to_string(task.totalWork).c_str());
        icalproperty_set_x_name(p, kTaskListTotalWork);
        icalcomponent_add_property(pTask, p);
    }
    if (task.userProperties != old.userProperties) {
        for (const auto& [name, value] : old.userProperties)
            TaskListRemoveX(pTask, TaskListXName(name));
        for (const auto& [name, value] : task.userProperties) {
            icalproperty* p = icalproperty_new_x(TaskListLines(value).c_str());
            icalproperty_set_x_name(p, TaskListXName(name).c_str());
            // A parameter value cannot hold a quote; the name is kept without one.
            std::string kept = name;
            std::erase(kept, '"');
            icalproperty_set_parameter_from_string(p, kTaskListUserName, kept.c_str());
            icalcomponent_add_property(pTask, p);
        }
    }
    TaskListSet(pTask, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp(now));
    TaskListSet(pTask, ICAL_LASTMODIFIED_PROPERTY, icalproperty_new_lastmodified(now));
}

bool TaskListInRange(double date)
{
    return TaskListSameDate(date, TaskData::kNoDate)
           || (std::isfinite(date) && date >= kTaskListFirstDate && date < kTaskListLastDate);
}

} // namespace

bool TaskList::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
           && size == other.size && modified.tv_sec == other.modified.tv_sec
           && modified.tv_nsec == other.modified.tv_nsec;
}

TaskList::TaskList(std::string path)
    : m_path(std::move(path))
    , m_clock([] { return time(nullptr); })
{}

TaskList::~TaskList()
{
    std::string error;
    if (!Flush(error))
        qCWarning(lcTaskList, "%s Changes to it were lost.", error.c_str());
    if (m_pCalendar)
        icalcomponent_free(m_pCalendar);
}

std::string TaskList::GetName() const
{
    return std::filesystem::path(m_path).stem().string();
}

TaskList::FileStamp TaskList::StampOf(int fd)
{
    FileStamp stamp;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
}

bool TaskList::ParseTasks(const std::string& text, std::vector<TaskData>& tasks)
{
    icalcomponent* pRoot = TaskListParse(text);
    if (!pRoot)
        return false;
    for (icalcomponent* pCalendar : TaskListCalendars(pRoot))
        TaskListCollect(pCalendar, tasks);
    icalcomponent_free(pRoot);
    return true;
}

const std::vector<TaskData>& TaskList::GetTasks() const
{
    if (!m_bTasksRead) {
        m_tasks.clear();
        if (m_pCalendar)
            for (icalcomponent* pCalendar : TaskListCalendars(m_pCalendar))
                TaskListCollect(pCalendar, m_tasks);
        m_bTasksRead = true;
    }
    return m_tasks;
}

bool TaskList::Refresh(std::string& error)
{
    return Flush(error) && Load(error);
}

bool TaskList::Load(std::string& error)
{
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
        error = "The task list " + m_path + " could not be opened: " + std::strerror(errno) + ".";
        return false;
    }
    const FileStamp stamp = StampOf(fd);
    if (m_read && stamp == m_stamp) {
        if (fd >= 0)
            close(fd);
        return true;
    }
    std::string text;
    if (fd >= 0) {
        char buffer[65536];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        const bool failed = n < 0;
        close(fd);
        if (failed) {
            error = "The task list " + m_path + " could not be read.";
            return false;
        }
    }
    icalcomponent* pCalendar = nullptr;
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
        pCalendar = TaskListParse(text);
        if (!pCalendar) {
            error = "The file " + m_path + " is no task list.";
            m_read = false;
            return false;
        }
    }
    if (m_pCalendar)
        icalcomponent_free(m_pCalendar);
    m_pCalendar = pCalendar;
    Index();
    m_nWrittenTasks = m_nTasks;
    m_stamp = stamp;
    m_read = true;
    // What was changed here and not written yet goes onto the file as it is now.
    for (const Change& change : m_held)
        Apply(change);
    return true;
}

void TaskList::Index()
{
    m_byUid.clear();
    m_bSharedUids = false;
    m_nTasks = 0;
    m_bTasksRead = false;
    if (!m_pCalendar)
        return;
    for (icalcomponent* pCalendar : TaskListCalendars(m_pCalendar)) {
        for (icalcomponent* p = icalcomponent_get_first_component(pCalendar, ICAL_VTODO_COMPONENT);
             p; p = icalcomponent_get_next_component(pCalendar, ICAL_VTODO_COMPONENT)) {
            ++m_nTasks;
            const std::string uid = TaskListText(icalcomponent_get_uid(p));
            if (!uid.empty() && !m_byUid.emplace(uid, p).second)
                m_bSharedUids = true;
        }
    }
}

icalcomponent* TaskList::Find(const std::string& uid) const
{
    const auto found = m_byUid.find(uid);
    return found == m_byUid.end() ? nullptr : found->second;
}

bool TaskList::Apply(const Change& change)
{
    const std::string& uid = change.task.uid;
    icalcomponent* pTask = Find(uid);
    m_bTasksRead = false;
    if (change.bDelete) {
        if (!pTask)
            return false;
        icalcomponent_remove_component(icalcomponent_get_parent(pTask), pTask);
        icalcomponent_free(pTask);
        --m_nTasks;
        m_byUid.erase(uid);
        if (m_bSharedUids) {
            // Another task of the same UID, in file order, is the one found from now on.
            for (icalcomponent* pCalendar : TaskListCalendars(m_pCalendar)) {
                for (icalcomponent* p =
                         icalcomponent_get_first_component(pCalendar, ICAL_VTODO_COMPONENT);
                     p && !Find(uid);
                     p = icalcomponent_get_next_component(pCalendar, ICAL_VTODO_COMPONENT))
                    if (TaskListText(icalcomponent_get_uid(p)) == uid)
                        m_byUid.emplace(uid, p);
            }
        }
        return true;
    }
    const icaltimetype now =
        icaltime_from_timet_with_zone(change.when, 0, icaltimezone_get_utc_timezone());
    if (!m_pCalendar)
        m_pCalendar = TaskListNewCalendar();
    if (!pTask) {
        pTask = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_property(pTask, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(pTask, icalproperty_new_created(now));
        icalcomponent_add_component(TaskListCalendars(m_pCalendar).front(), pTask);
        m_byUid.emplace(uid, pTask);
        ++m_nTasks;
    }
    TaskListApply(pTask, TaskListReadTask(pTask), change.task, now);
    return true;
}

bool TaskList::SaveTask(TaskData& task, std::string& error)
{
    if (!TaskListInRange(task.startDate) || !TaskListInRange(task.dueDate)) {
        error = "The task has a date no task list can hold.";
        return false;
    }
    // A file that is no task list is never overwritten.
    if (!Load(error))
        return false;
    if (task.uid.empty())
        task.uid = TaskListNewUid();
    Change change{false, task, m_clock()};
    Apply(change);
    return Commit(std::move(change), error);
}

bool TaskList::DeleteTask(const std::string& uid, std::string& error)
{
    if (!Load(error))
        return false;
    Change change;
    change.bDelete = true;
    change.task.uid = uid;
    change.when = m_clock();
    if (!Apply(change)) {
        error = "The task is no longer in the task list " + GetName() + ".";
        return false;
    }
    return Commit(std::move(change), error);
}

bool TaskList::Commit(Change change, std::string& error)
{
    m_held.push_back(std::move(change));
    // Writing once the held changes are as many as the file's tasks keeps the time spent
    // writing proportional to the changes; a file not there yet is made at once, which shows
    // whether it can be.
    if (m_bHoldWrites && m_stamp.exists
        && m_held.size() < std::max(kTaskListLeastHeld, m_nWrittenTasks))
        return true;
    if (Write(error))
        return true;
    // Read again, the file and the changes held before this one make the list once more.
    m_held.pop_back();
    m_read = false;
    std::string ignored;
    if (!Load(ignored)) {
        icalcomponent_free(m_pCalendar);
        m_pCalendar = nullptr;
        Index();
    }
    return false;
}

bool TaskList::Flush(std::string& error)
{
    if (m_held.empty())
        return true;
    return Load(error) && Write(error);
}

bool TaskList::Create(std::string& error)
{
    if (!Load(error))
        return false;
    if (m_pCalendar)
        return true;
    m_pCalendar = TaskListNewCalendar();
    if (Write(error))
        return true;
    m_read = false;
    return false;
}

bool TaskList::Write(std::string& error)
{
    std::string text;
    if (icalcomponent_isa(m_pCalendar) == ICAL_VCALENDAR_COMPONENT) {
        char* pText = icalcomponent_as_ical_string_r(m_pCalendar);
        text = TaskListText(pText);
        std::free(pText);
    } else {
        for (icalcomponent* pCalendar : TaskListCalendars(m_pCalendar)) {
            char* pText = icalcomponent_as_ical_string_r(pCalendar);
            text += TaskListText(pText);
            std::free(pText);
        }
    }
    const std::filesystem::path target(m_path);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = "The task list " + m_path + " could not be written: " + std::strerror(errno) + ".";
        return false;
    }
    struct stat st;
    fchmod(fd, stat(m_path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    bool written = true;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<size_t>(n);
    }
    written = written && fsync(fd) == 0;
    // Taken from the copy itself, so a change another program makes right after the rename
    // still shows as one.
    const FileStamp stamp = StampOf(fd);
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), m_path.c_str()) != 0) {
        error = "The task list " + m_path + " could not be written: " + std::strerror(errno) + ".";
        unlink(temporary.c_str());
        return false;
    }
    m_held.clear();
    m_nWrittenTasks = m_nTasks;
    m_stamp = stamp;
    m_read = true;
    return true;
}

} // namespace platform::office
