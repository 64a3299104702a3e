// The player's files (the settings and the match history, in the folders the game keeps them
// in on the desktop) kept in the browser's IndexedDB between visits.
//
// They are stored as emscripten's IDBFS stores them, so that what earlier versions of the page
// kept is found: a database named by the folder, its store FILE_DATA, each entry under its
// path: {timestamp: Date, mode} for a folder, and contents (bytes: a Uint8Array, or an
// Int8Array as IDBFS kept what the game wrote) for a file. IDBFS itself is not used: it trusts
// whatever lies there (one entry whose time is not a Date, as another program may leave it,
// breaks each of its saves for good), and the game would wait for it at every fsync. Here every
// entry is checked before it is used, the game never waits (a save runs beside it), and a
// storage that fails or does not answer is said in a line, never a freeze.
'use strict';

const PlayersFiles = (() => {
    const kVersion = 21;  // the database version and layout IDBFS uses
    const kStore = 'FILE_DATA';
    // The browser's storage answers in milliseconds; one that has not answered by then will not.
    const kAnswerMs = 10000;
    const kCheckEveryMs = 1000;  // how soon a change the game made without an fsync is kept
    const kNamesShown = 3;       // damaged entries named in the line; the rest are counted
    const kFolderRights = 0o700;  // as the game makes its folders and files
    const kFileRights = 0o600;

    let folders = [];
    let say = () => {};
    let keeping = false;     // the stored files were read: changes may be written over them
    let saved = new Map();   // path -> what was last kept of it (see Signature)
    let running = null;      // the save under way (a promise), and the one waiting for it
    let queued = null;
    let lastFailure = '';    // said once, until a save succeeds again

    /// Rejects when `promise` has not settled within kAnswerMs.
    function inTime(promise, what) {
        let timer;
        const late = new Promise((_, reject) => {
            const why = 'the browser\'s storage did not answer in ' + kAnswerMs / 1000 + ' s (' +
                        what + ')';
            timer = setTimeout(() => reject(new Error(why)), kAnswerMs);
        });
        return Promise.race([promise, late]).finally(() => clearTimeout(timer));
    }

    function settled(request) {
        return new Promise((resolve, reject) => {
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
    }

    function finished(transaction) {
        return new Promise((resolve, reject) => {
            transaction.oncomplete = () => resolve();
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error || new Error('aborted'));
        });
    }

    const databases = new Map();  // folder -> an open database, kept for the saves

    function openDatabase(folder) {
        if (databases.has(folder)) return Promise.resolve(databases.get(folder));
        return new Promise((resolve, reject) => {
            const request = indexedDB.open(folder, kVersion);
            request.onupgradeneeded = () => {
                // The layout IDBFS makes, index and all, so that either can read it.
                const db = request.result;
                const store = db.objectStoreNames.contains(kStore)
                                  ? request.transaction.objectStore(kStore)
                                  : db.createObjectStore(kStore);
                if (!store.indexNames.contains('timestamp'))
                    store.createIndex('timestamp', 'timestamp', {unique: false});
            };
            request.onsuccess = () => {
                const db = request.result;
                // Another page of the site wants a newer layout: let it, and open again if need be.
                db.onversionchange = () => {
                    db.close();
                    databases.delete(folder);
                };
                databases.set(folder, db);
                resolve(db);
            };
            request.onerror = () => reject(request.error);
        });
    }

    /// A name for a line: quoted, control characters escaped, cut short.
    function quoted(value) {
        const text = typeof value === 'string' ? JSON.stringify(value) : String(value);
        return text.length > 60 ? text.slice(0, 60) + '\u2026' : text;
    }

    /// Why the stored entry cannot be one of the player's files; '' when it can.
    function damage(folder, key, value) {
        if (typeof key !== 'string') return 'its name is no path';
        const rest = key.startsWith(folder + '/') ? key.slice(folder.length + 1).split('/') : [];
        if (!rest.length || rest.some(part => part === '' || part === '.' || part === '..'))
            return 'it lies outside ' + folder;
        if (typeof value !== 'object' || value === null) return 'it is no file';
        if (!(value.timestamp instanceof Date) || Number.isNaN(value.timestamp.getTime()))
            return 'its time is not a date';
        if (typeof value.mode !== 'number') return 'its kind is not a number';
        if (FS.isDir(value.mode)) return '';
        if (!FS.isFile(value.mode)) return 'it is neither a file nor a folder';
        // Bytes of either sign: IDBFS keeps the game's Int8Array views of a file as they are.
        const contents = value.contents;
        if (!ArrayBuffer.isView(contents) || contents.BYTES_PER_ELEMENT !== 1)
            return 'its contents are not bytes';
        return '';
    }

    /// Every stored entry of the folder's database, as [key, value] pairs.
    async function storedEntries(db) {
        const store = db.transaction(kStore, 'readonly').objectStore(kStore);
        const [keys, values] = await Promise.all([settled(store.getAllKeys()),
                                                  settled(store.getAll())]);
        return keys.map((key, i) => [key, values[i]]);
    }

    /// Makes the good entries files and folders of the game's file system; returns the damaged
    /// ones, each with the reason.
    function lay(folder, entries) {
        const damaged = [];
        const good = [];
        for (const [key, value] of entries) {
            const why = damage(folder, key, value);
            if (why) damaged.push(quoted(key) + ' (' + why + ')');
            else good.push([key, value]);
        }
        // A folder before what is in it.
        good.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
        for (const [path, value] of good) {
            try {
                if (FS.isDir(value.mode)) {
                    FS.mkdirTree(path);
                } else {
                    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
                    FS.writeFile(path, value.contents);
                }
                // The game's own rights, whatever the entry says: an entry that gives the owner
                // none would lock the game out of its settings and history for good.
                FS.chmod(path, FS.isDir(value.mode) ? kFolderRights : kFileRights);
                FS.utime(path, value.timestamp.getTime(), value.timestamp.getTime());
            } catch (e) {
                damaged.push(quoted(path) + ' (it clashes with another entry)');
            }
        }
        return damaged;
    }

    /// What the folder holds now: path -> [mode, time, size], files and folders.
    function localEntries(folder) {
        const entries = new Map();
        const walk = path => {
            for (const name of FS.readdir(path)) {
                if (name === '.' || name === '..') continue;
                const child = path + '/' + name;
                const stat = FS.lstat(child);
                if (!FS.isDir(stat.mode) && !FS.isFile(stat.mode)) continue;
                entries.set(child, [stat.mode, stat.mtime.getTime(), stat.size]);
                if (FS.isDir(stat.mode)) walk(child);
            }
        };
        walk(folder);
        return entries;
    }

    const Signature = entry => entry.join(' ');

    function changed() {
        if (!keeping) return false;
        const now = new Map();
        for (const folder of folders)
            for (const [path, entry] of localEntries(folder)) now.set(path, Signature(entry));
        if (now.size !== saved.size) return true;
        for (const [path, signature] of now)
            if (saved.get(path) !== signature) return true;
        return false;
    }

    /// Writes the folder's files that changed since the last save, and takes away what is no
    /// longer there (a damaged entry left out at the start among them).
    async function saveFolder(folder, kept) {
        const local = localEntries(folder);
        const db = await openDatabase(folder);
        const transaction = db.transaction(kStore, 'readwrite');
        const done = finished(transaction);
        const store = transaction.objectStore(kStore);
        for (const key of await settled(store.getAllKeys()))
            if (typeof key !== 'string' || !local.has(key)) store.delete(key);
        for (const [path, entry] of local) {
            const signature = Signature(entry);
            kept.set(path, signature);
            if (saved.get(path) === signature) continue;
            const [mode, time] = entry;
            const value = {timestamp: new Date(time), mode};
            if (FS.isFile(mode)) value.contents = FS.readFile(path);
            store.put(value, path);
        }
        await done;
    }

    async function saveAll() {
        const kept = new Map();
        for (const folder of folders) await saveFolder(folder, kept);
        saved = kept;
    }

    /// Keeps what changed; resolves once it is kept, rejects (after saying why, once) when it
    /// cannot be. One save at a time: a request during one is met by the next, which starts
    /// when this one has ended.
    function save() {
        if (!keeping) return Promise.reject(new Error('the stored files were never read'));
        if (!running) {
            running = inTime(Promise.resolve().then(saveAll), 'saving')
                          .then(() => { lastFailure = ''; }, e => {
                              const line = 'the settings and history cannot be kept: ' +
                                           (e && e.message ? e.message : e);
                              if (line !== lastFailure) say(line);
                              lastFailure = line;
                              throw e;
                          })
                          .finally(() => { running = null; });
            return running;
        }
        if (!queued) queued = running.catch(() => {}).then(() => {
            queued = null;
            return save();
        });
        return queued;
    }

    function saveSoon() {
        if (changed()) save().catch(() => {});
    }

    /// Mounts `paths` (folders of the game's file system) and fills them with what is stored;
    /// resolves when the game may start, whatever happened (said through `report`, one line at
    /// a time). Then keeps them: a change is saved within a second.
    async function load(paths, report) {
        folders = paths;
        say = report;
        // The game's memory file system, whose fsync asks for a save and returns at once, where
        // IDBFS's would hold the game until the browser has written.
        const kind = Object.assign({}, MEMFS, {
            syncfs: (mount, populate, callback) => {
                setTimeout(saveSoon, 0);
                callback(null);
            },
        });
        for (const folder of folders) {
            FS.mkdirTree(folder);
            FS.mount(kind, {}, folder);
        }
        let damaged = [];
        try {
            if (typeof indexedDB === 'undefined' || !indexedDB)
                throw new Error('this browser keeps no files for the page');
            const read = folders.map(async folder =>
                                         [folder, await storedEntries(await openDatabase(folder))]);
            const stored = await inTime(Promise.all(read), 'reading');
            for (const [folder, entries] of stored) damaged = damaged.concat(lay(folder, entries));
        } catch (e) {
            say('the settings and history of earlier visits cannot be read: ' +
                (e && e.message ? e.message : e) +
                '; the game starts with the defaults and keeps nothing of this visit');
            return;
        }
        keeping = true;
        for (const folder of folders)
            for (const [path, entry] of localEntries(folder)) saved.set(path, Signature(entry));
        if (damaged.length) {
            const more = damaged.length - kNamesShown;
            say('the browser\'s storage holds ' + damaged.length + ' damaged ' +
                (damaged.length === 1 ? 'entry' : 'entries') + ', left out: ' +
                damaged.slice(0, kNamesShown).join(', ') +
                (more > 0 ? ' and ' + more + ' more' : '') + '; the defaults stand in for them');
            saved.clear();  // the next save writes everything again and takes the damage away
            save().catch(() => {});
        }
        setInterval(saveSoon, kCheckEveryMs);
    }

    return {load, save};
})();
