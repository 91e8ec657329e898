// The one edit path of the controller: what each change touches is recorded as it was before
// the change, so the change can be taken back (undo) and made again (redo).

#include "providers/workspace_provider.h"

#include "platform/clock.h"
#include "text/lowercase.h"

#include <algorithm>
#include <cctype>

namespace kivora {

namespace {

// Compares ids one by one. recordEntry asks this before each record, so the lists hold an id at
// most once per edit.
template <class V>
bool recorded(const std::vector<WorkspaceEdit::Earlier<V>> &list, std::string_view id)
{
    return std::any_of(list.begin(), list.end(), [&](const auto &e) { return e.id == id; });
}

// Records the entry `id` of `map` as it is now, once per edit: the first state is the one to go
// back to.
template <class V>
void recordEntry(std::vector<WorkspaceEdit::Earlier<V>> &list, const OrderedMap<V> &map,
                 std::string_view id)
{
    if (recorded(list, id))
        return;
    // A null here means the entry is not there yet. It is recorded with an empty value, which
    // restoreEntries reads as an order to erase, so taking back a creation removes the entry.
    const V *now = map.find(id);
    list.push_back({std::string(id), now ? std::optional<V>(*now) : std::nullopt,
                    now ? map.keyBefore(id) : std::nullopt});
}

// Puts each recorded entry of `list` back into `map`, the latest first, so an entry is put
// after a neighbour that is already back; `record` records the entry as it is before that.
template <class V, class Record, class Touched>
void restoreEntries(const std::vector<WorkspaceEdit::Earlier<V>> &list, OrderedMap<V> &map,
                    Record record, Touched touched)
{
    // Take A, B, C with B removed and then C: both were recorded as placed after A. Going
    // backwards puts C after A and then B after A, giving A, B, C; going forwards would give A, C,
    // B.
    for (auto e = list.rbegin(); e != list.rend(); ++e) {
        // This has to come before the map changes, because it fills the inverse edit with the
        // state that is about to be replaced.
        record(e->id);
        if (e->value)
            map.insertAfter(e->placedAfter, e->id, *e->value);
        else
            map.erase(e->id);
        touched(e->id);
    }
}

// Counts the capacity, not the length, since the capacity is what the string holds on to.
std::size_t textBytes(const std::string &s)
{
    return s.capacity() + sizeof(std::string);
}

} // namespace

// An estimate for the historyBytes limit, not an exact size. The same sum is added to
// m_undoneBytes when a step is kept and subtracted when it leaves, so a step must not change in
// between unless its old size is taken off first, as _keepStep does when it joins typing.
std::size_t WorkspaceEdit::bytes() const
{
    std::size_t total = sizeof(WorkspaceEdit);
    for (const auto &b : blocks)
        total += textBytes(b.id) + sizeof(b) + (b.value ? b.value->json().size() : 0);
    // Ids in a page's lists are charged a flat 64 bytes instead of being measured: 10 blocks and 2
    // children add 768 bytes to the title's size.
    for (const auto &p : pages)
        total += textBytes(p.id) + sizeof(p) +
                 (p.value ? p.value->title.size() +
                                64 * (p.value->blockIds.size() + p.value->children.size())
                          : 0);
    for (const auto &d : scheduleDays) {
        total += textBytes(d.id) + sizeof(d);
        if (d.value)
            for (const json::RawText &s : *d.value)
                total += s.text().size();
    }
    for (const auto &t : typing)
        total += textBytes(t.id) + sizeof(t) + t.back.inserted.size();
    if (rootPageIds)
        total += 64 * rootPageIds->size();
    return total;
}

// The caller must record before it changes the block, since the state is copied at this moment.
// With m_edit null no edit is being recorded and nothing is kept.
void WorkspaceProvider::_recordBlock(std::string_view blockId)
{
    if (m_edit)
        recordEntry(m_edit->blocks, m_store.blocks, blockId);
}

// Hands out the live record for changing in place, with its earlier state already copied into the
// edit. An unknown page gives null and leaves no record, so callers have to check the result.
PageRecord *WorkspaceProvider::_editPage(std::string_view pageId)
{
    PageRecord *page = m_store.pages.find(pageId);
    if (page && m_edit)
        recordEntry(m_edit->pages, m_store.pages, pageId);
    return page;
}

// An id that is new to the store is recorded as absent, so undo erases the page; an existing one
// is recorded with its old value and gets that back.
PageRecord &WorkspaceProvider::_addPage(PageRecord page)
{
    if (m_edit)
        recordEntry(m_edit->pages, m_store.pages, page.id);
    // The key needs a string of its own: the record is moved in the same call and has to keep its
    // id.
    std::string id = page.id;
    return m_store.pages.insertOrAssign(std::move(id), std::move(page));
}

// Recorded before the erase, while the page and its place among its neighbours can still be read.
void WorkspaceProvider::_removePage(std::string_view pageId)
{
    if (m_edit)
        recordEntry(m_edit->pages, m_store.pages, pageId);
    m_store.pages.erase(pageId);
}

// The whole list is copied on the first call of an edit. Later calls in the same edit leave that
// copy alone, so it stays the order from before the edit, whatever the caller does through the
// reference.
std::vector<std::string> &WorkspaceProvider::_editRootPageIds()
{
    if (m_edit && !m_edit->rootPageIds)
        m_edit->rootPageIds = m_store.rootPageIds;
    return m_store.rootPageIds;
}

// A date without schedules gets an empty day to write into. It is recorded before that day is
// made, so undo removes the day instead of leaving it behind empty.
std::vector<json::RawText> &WorkspaceProvider::_editScheduleDay(const std::string &dateKey)
{
    if (m_edit)
        recordEntry(m_edit->scheduleDays, m_store.calendarSchedules, dateKey);
    m_changes.scheduleDates.insert(dateKey);
    if (std::vector<json::RawText> *day = m_store.calendarSchedules.find(dateKey))
        return *day;
    return m_store.calendarSchedules.insertOrAssign(dateKey, {});
}

// Must run before the splice is applied, as it cuts the replaced text out of `before`. Replacing
// the "a" of "cat" with "oo" stores position 1, 2 units to remove and "a" to insert, which turns
// "coot" back into "cat". The time passed in is the one undo puts back.
void WorkspaceProvider::_recordTyping(std::string_view id, bool isPageTitle,
                                      const TextSplice &change, std::string_view before,
                                      Timestamp updatedAt)
{
    if (!m_edit)
        return;
    // Taking the typing back replaces what was typed with what it replaced.
    const auto [from, to] = splicedBytes(before, change);
    // The cast matters: std::isspace is undefined for negative values, and the bytes of non-ASCII
    // UTF-8 text are negative where char is signed.
    const bool endsWord = !change.inserted.empty() &&
                          std::isspace(static_cast<unsigned char>(change.inserted.back()));
    m_edit->typing.push_back(
        {std::string(id), isPageTitle,
         TextSplice{utf16Length(before.substr(0, from)), utf16Length(change.inserted),
                    std::string(before.substr(from, to - from))},
         updatedAt, false, true, endsWord});
}

// Swaps in `after` whether or not an edit is recorded. From "abcd" to "abXd" the head is 2 and the
// tail 1, so what is kept is position 2, 1 byte to remove and "c" to insert. The ends are compared
// byte by byte and may meet inside a UTF-8 character, so the entry is marked as counted in bytes
// and _restore puts it back by bytes.
void WorkspaceProvider::_recordCanvasText(std::string_view blockId, std::string &text,
                                          std::string after, Timestamp updatedAt, bool joins)
{
    if (m_edit) {
        // A canvas edit rewrites one table or element of a document that can be megabytes: what
        // differs is found from both ends, and only that is kept.
        const std::size_t common = std::min(text.size(), after.size());
        std::size_t head = 0;
        while (head < common && text[head] == after[head])
            ++head;
        std::size_t tail = 0;
        // The tail may not run into the head. From "aa" to "aaa" the head is 2 and the tail has to
        // stay 0; a tail of 2 would make the sizes below wrap around.
        while (tail < common - head &&
               text[text.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        const std::size_t insertedSize = after.size() - head - tail;
        const bool endsWord =
            insertedSize > 0 && std::isspace(static_cast<unsigned char>(after[head + insertedSize - 1]));
        m_edit->typing.push_back(
            {std::string(blockId), false,
             TextSplice{head, insertedSize, text.substr(head, text.size() - head - tail)},
             updatedAt, true, joins, endsWord});
    }
    text = std::move(after);
}

// Closes the recording and decides what becomes of it. With History::none the change is saved and
// announced but cannot be undone. Otherwise an edit that recorded nothing ends here without a save
// or a notice.
void WorkspaceProvider::_finishEdit(WorkspaceEdit edit, std::uint32_t flags, History history)
{
    m_edit = nullptr;
    if (history == History::none) {
        _scheduleAutoSave();
        if (flags)
            notifyListeners(flags);
        return;
    }
    if (edit.empty())
        return;
    // Read after the change has been made, so an edit that opens a page remembers the page it
    // opened. _applyStep goes back to this place.
    edit.where.pageId = m_showCalendar ? std::nullopt : m_currentPageId;
    edit.where.calendar = m_showCalendar;
    if (!edit.typing.empty() && !edit.typing.front().isPageTitle)
        edit.where.blockId = edit.typing.front().id;
    else if (!edit.blocks.empty())
        edit.where.blockId = edit.blocks.front().id;
    edit.madeAt = m_clock.now();
    _keepStep(std::move(edit));
    // The redo steps describe states that followed the undone ones. After a new change they no
    // longer fit the store.
    m_redone.clear();
    _scheduleAutoSave();
    if (flags)
        notifyListeners(flags);
}

void WorkspaceProvider::_keepStep(WorkspaceEdit step)
{
    // Typing into the same texts goes on in the same step until a pause or a blank: undo takes
    // back a word, not a letter. A key may type into more than one text (a card's title is its
    // page's too); the step's keys then come in groups of that many.
    const auto onlyTyping = [](const WorkspaceEdit &e) {
        return !e.typing.empty() && e.blocks.empty() && e.pages.empty() && e.scheduleDays.empty() &&
               !e.rootPageIds && !e.workspaceName && !e.settings;
    };
    if (!m_undone.empty() && onlyTyping(step) && onlyTyping(m_undone.back()) && !m_stepClosed) {
        WorkspaceEdit &last = m_undone.back();
        const std::size_t keys = step.typing.size();
        // A step with 2 keys joined to one holding 4 is compared with entries 2 and 3, its last
        // group. The size test comes first so that the subtraction for `from` cannot wrap around.
        bool joins = last.typing.size() >= keys &&
                     step.madeAt.micros - last.madeAt.micros <
                         std::chrono::duration_cast<std::chrono::microseconds>(typingStepPause)
                             .count();
        const std::size_t from = joins ? last.typing.size() - keys : 0;
        // A blank joins the word before it and closes the step behind it: after "ab " the next
        // letter starts a new step.
        joins = joins && !last.typing[from].endsWord;
        for (std::size_t i = 0; joins && i < keys; ++i) {
            const WorkspaceEdit::Typing &before = last.typing[from + i];
            const WorkspaceEdit::Typing &key = step.typing[i];
            joins = before.joins && key.joins && before.id == key.id &&
                    before.isPageTitle == key.isPageTitle && before.inBytes == key.inBytes;
        }
        if (joins) {
            // The old size comes off before the keys are appended and the new one goes on after,
            // which keeps the running total equal to the sum over the steps.
            m_undoneBytes -= last.bytes();
            for (WorkspaceEdit::Typing &key : step.typing)
                last.typing.push_back(std::move(key));
            // The pause is measured from the latest key, so steady typing can go on in one step
            // for longer than typingStepPause.
            last.madeAt = step.madeAt;
            m_undoneBytes += last.bytes();
            return;
        }
    }
    m_stepClosed = false;
    step.id = m_nextStepId++;
    m_undoneBytes += step.bytes();
    m_undone.push_back(std::move(step));
    // The oldest steps go first. The newest one stays even when it alone is larger than
    // historyBytes, so the last change can still be undone.
    while (m_undone.size() > 1 &&
           (m_undone.size() > historySteps || m_undoneBytes > historyBytes)) {
        m_undoneBytes -= m_undone.front().bytes();
        m_undone.pop_front();
    }
}

// Puts the states in `edit` back and records into `undoing` what they replace, through the same
// m_edit pointer a normal edit uses. Undo and redo therefore share this one routine. Records typed
// into that no longer exist are skipped. The returned flags say what listeners have to be told.
std::uint32_t WorkspaceProvider::_restore(const WorkspaceEdit &edit, WorkspaceEdit &undoing)
{
    std::uint32_t flags = 0;
    m_edit = &undoing;
    // Typing last recorded is taken back first.
    for (auto t = edit.typing.rbegin(); t != edit.typing.rend(); ++t) {
        if (t->isPageTitle) {
            if (PageRecord *page = m_store.pages.find(t->id)) {
                _recordTyping(t->id, true, t->back, page->title, page->updatedAt);
                applyTextSplice(page->title, t->back);
                page->updatedAt = t->updatedAt;
                flags |= WorkspaceChanges::pages;
            }
            continue;
        }
        if (RawBlock *raw = m_store.blocks.find(t->id)) {
            BlockModel &block = raw->editRecord();
            if (t->inBytes) {
                // Both values are cut to the present text: position 10 in a text of 8 bytes
                // becomes 8 with nothing removed, where std::string::replace would throw.
                const std::size_t at = std::min(t->back.position, block.text.size());
                const std::size_t removed = std::min(t->back.removed, block.text.size() - at);
                // The inverse is marked as not joining, so _keepStep does not merge later keys
                // into it.
                m_edit->typing.push_back(
                    {t->id, false,
                     TextSplice{at, t->back.inserted.size(), block.text.substr(at, removed)},
                     block.updatedAt, true, false, false});
                block.text.replace(at, removed, t->back.inserted);
            } else {
                _recordTyping(t->id, false, t->back, block.text, block.updatedAt);
                applyTextSplice(block.text, t->back);
            }
            block.updatedAt = t->updatedAt;
            m_searchIndex.forget(t->id);
            m_changes.blockIds.insert(t->id);
            flags |= WorkspaceChanges::blocks;
        }
    }
    restoreEntries(
        edit.blocks, m_store.blocks, [this](const std::string &id) { _recordBlock(id); },
        [this, &flags](const std::string &id) {
            m_searchIndex.forget(id);
            m_changes.blockIds.insert(id);
            flags |= WorkspaceChanges::blocks;
        });
    restoreEntries(
        edit.pages, m_store.pages,
        [this](const std::string &id) { recordEntry(m_edit->pages, m_store.pages, id); },
        [this, &flags](const std::string &id) {
            // A page's block list may have changed with it.
            m_changes.blockListPages.insert(id);
            flags |= WorkspaceChanges::pages | WorkspaceChanges::blocks;
        });
    restoreEntries(
        edit.scheduleDays, m_store.calendarSchedules,
        [this](const std::string &id) {
            recordEntry(m_edit->scheduleDays, m_store.calendarSchedules, id);
        },
        [this, &flags](const std::string &id) {
            m_changes.scheduleDates.insert(id);
            flags |= WorkspaceChanges::schedules;
        });
    if (edit.rootPageIds) {
        // The call on the left copies the present list into `undoing` before the assignment
        // overwrites it.
        _editRootPageIds() = *edit.rootPageIds;
        flags |= WorkspaceChanges::pages;
    }
    if (edit.workspaceName) {
        if (!undoing.workspaceName)
            undoing.workspaceName = m_store.workspaceName;
        m_store.workspaceName = *edit.workspaceName;
        flags |= WorkspaceChanges::settings;
    }
    if (edit.settings) {
        if (!undoing.settings)
            undoing.settings = m_store.settings;
        m_store.settings = *edit.settings;
        flags |= WorkspaceChanges::settings;
    }
    // Recording ends before the choice of page below, which is navigation and not part of the
    // step.
    m_edit = nullptr;
    // The page shown may be gone, or back out of the trash.
    if (m_currentPageId && !m_store.pages.find(*m_currentPageId)) {
        m_currentPageId = m_store.startPageId();
        flags |= WorkspaceChanges::navigation;
    }
    return flags;
}

// Applies a step and returns its inverse, which undo puts on the redo stack and redo on the undo
// stack. The inverse takes over the step's place, so both directions show the same page or
// calendar. Listeners are told last, when the store and the view agree.
WorkspaceEdit WorkspaceProvider::_applyStep(const WorkspaceEdit &step)
{
    WorkspaceEdit inverse;
    std::uint32_t flags = _restore(step, inverse);
    inverse.where = step.where;
    inverse.id = m_nextStepId++;
    inverse.madeAt = m_clock.now();
    // Shown where it was made: the page, if it is still there and out of the trash, or the
    // calendar.
    if (step.where.calendar) {
        if (!m_showCalendar)
            flags |= WorkspaceChanges::navigation;
        m_showCalendar = true;
        m_currentPageId.reset();
    } else if (const PageRecord *page =
                   step.where.pageId ? m_store.pages.find(*step.where.pageId) : nullptr;
               page && !page->isArchived && (m_showCalendar || m_currentPageId != page->id)) {
        m_showCalendar = false;
        m_currentPageId = page->id;
        flags |= WorkspaceChanges::navigation;
    }
    _scheduleAutoSave();
    notifyListeners(flags);
    return inverse;
}

// m_undoneBytes counts the undo stack alone, so it goes to zero together with it.
void WorkspaceProvider::_forgetHistory()
{
    m_undone.clear();
    m_redone.clear();
    m_undoneBytes = 0;
}

std::optional<WorkspaceEdit::Where> WorkspaceProvider::undo()
{
    _wholeStore();
    if (m_undone.empty())
        return std::nullopt;
    // The step is off the stack and out of the byte total before it is applied, since _applyStep
    // notifies listeners and they should find the stacks consistent.
    WorkspaceEdit step = std::move(m_undone.back());
    m_undone.pop_back();
    m_undoneBytes -= step.bytes();
    const WorkspaceEdit::Where where = step.where;
    m_redone.push_back(_applyStep(step));
    return where;
}

std::optional<WorkspaceEdit::Where> WorkspaceProvider::redo()
{
    _wholeStore();
    if (m_redone.empty())
        return std::nullopt;
    WorkspaceEdit step = std::move(m_redone.back());
    m_redone.pop_back();
    const WorkspaceEdit::Where where = step.where;
    WorkspaceEdit again = _applyStep(step);
    m_undoneBytes += again.bytes();
    // Pushed directly and not through _finishEdit, which would clear the redo steps that are still
    // waiting.
    m_undone.push_back(std::move(again));
    // Typing after a redo starts a step of its own.
    m_stepClosed = true;
    return where;
}

} // namespace kivora
