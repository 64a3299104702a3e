// Network matches from the page, through salvo-server publishing the page and the matches on
// one port. First the page hosts (?host), shows its code and the link to send, and the desktop
// game joins with the code on the X server of $DISPLAY; the page selects a robot with a click
// and sends it with a right click, pauses and goes on; the desktop's player sends one of red's.
// Then two pages: one hosts, the other is a phone held sideways, played with the fingers only:
// its Join button, the link pasted, a robot tapped and the ground tapped, the Pause button;
// the hosting page goes on. Every player sees the match to its end; the recordings go to WORK for web_network.sh to compare.
// Usage: node network.js BASE DESKTOP_BIN WORK ROBOTS.json
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {launch, waitFor, check, pictureOnPage} = require('./browser');

const [base, bin, work, robotsJson] = process.argv.slice(2);
/// Where blue's robots stand when a match starts (the desktop's state), feet points.
const robots = JSON.parse(fs.readFileSync(robotsJson, 'utf8')).PlayerRobots;
const kRecording = '/salvo-match.txt';
/// The server's matches last 20 s; a pause, the loading and the joining come on top.
const kMatchEndSeconds = 120;

const pause = ms => new Promise(r => setTimeout(r, ms));

async function openPage(context, address, name, viewport) {
    const page = await context.newPage();
    if (viewport) await page.setViewport(viewport);
    page.on('console', m => { if (m.type() === 'error') console.log(name + ': ' + m.text()); });
    await page.goto(address);
    await waitFor(page, () => window.salvoPage.firstFrameMs !== undefined, 60,
                  name + ': the title');
    return page;
}

/// The page's recording so far ('' before its match begins).
function recordingOf(page) {
    return page.evaluate(name => {
        try {
            return FS.readFile(name, {encoding: 'utf8'});
        } catch (e) {
            return '';
        }
    }, kRecording);
}

async function waitForLine(page, pattern, seconds, what) {
    await waitFor(page, (name, source) => {
        try {
            return new RegExp(source, 'm').test(FS.readFile(name, {encoding: 'utf8'}));
        } catch (e) {
            return false;
        }
    }, seconds, what, kRecording, pattern.source);
}

/// Hosts from ?host: the code comes, the page shows the link to send with it.
async function host(context, name) {
    const page = await openPage(context, base + '/?host', name);
    await waitFor(page, () => window.salvoPage.code, 30, name + ': the code of the match');
    const shown = await page.evaluate(() => ({
        code: window.salvoPage.code,
        link: document.getElementById('invite-link').value,
        visible: !document.getElementById('invite').hidden,
    }));
    check(/^[a-z]+(-[a-z]{4}){6}$/.test(shown.code), name + ': hosting, the code ' + shown.code);
    check(shown.visible && shown.link === base + '/?join=' + shown.code,
          name + ': the page shows the link to send: ' + shown.link);
    return {page, code: shown.code, link: shown.link};
}

/// The first click on the page starts the sound (the page's button takes it).
async function startSound(page) {
    const {at} = await pictureOnPage(page);
    const p = at(320, 240);
    await page.mouse.click(p.x, p.y);
    await waitFor(page, () => document.getElementById('sound').hidden, 10, 'the sound button');
}

/// Blue's first robot selected with a click on it, sent with a right click.
async function clickOrder(page) {
    const {at} = await pictureOnPage(page);
    const robot = at(robots[0].X, robots[0].Y - 30);
    await page.mouse.click(robot.x, robot.y);
    await pause(300);
    const ground = at(420, 200);
    await page.mouse.click(ground.x, ground.y, {button: 'right'});
    await pause(300);
}

/// Every robot on the screen selected with Shift and a band, sent with a right click.
async function bandOrder(page) {
    const {at} = await pictureOnPage(page);
    const from = at(5, 5), to = at(634, 360), ground = at(200, 150);
    await page.keyboard.down('Shift');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let k = 1; k <= 10; ++k)
        await page.mouse.move(from.x + (to.x - from.x) * k / 10, from.y + (to.y - from.y) * k / 10);
    await page.mouse.up();
    await page.keyboard.up('Shift');
    await pause(300);
    await page.mouse.click(ground.x, ground.y, {button: 'right'});
    await pause(300);
}

/// Esc on the end picture closes the game, as on the desktop; the page offers the recording
/// of the match.
async function finish(page, name, file) {
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.salvoPage.state !== 'running', 20, name + ': the game to end');
    const result = await page.evaluate(() => window.salvoPage);
    check(result.state === 'ended' && typeof result.recording === 'string' &&
              /^versus (blue|red)$/m.test(result.recording),
          name + ': the game ended, and the page offers the network match\'s recording');
    const link = await page.evaluate(() => ({hidden: document.getElementById('download').hidden,
                                             name: document.getElementById('download').download}));
    check(!link.hidden && link.name === 'salvo-match.txt', name + ': its download link');
    fs.writeFileSync(path.join(work, file), result.recording);
    return result.recording;
}

/// The desktop game joining `code` on the X server of $DISPLAY, without sound.
function desktopJoins(code) {
    const home = path.join(work, 'desktop-home');
    fs.mkdirSync(home, {recursive: true});
    const port = new URL(base).port;
    const log = fs.openSync(path.join(work, 'desktop.log'), 'w');
    const game = childProcess.spawn(
        path.join(bin, 'salvo'),
        ['--join', code, '--server', '127.0.0.1:' + port, '--record', path.join(work, 'desktop.rec')],
        {env: Object.assign({}, process.env, {SDL_AUDIODRIVER: 'dummy',
                                              XDG_CONFIG_HOME: path.join(home, 'config'),
                                              XDG_DATA_HOME: path.join(home, 'data')}),
         stdio: ['ignore', log, log]});
    const exited = new Promise(resolve => game.on('exit', (code, signal) => resolve({code, signal})));
    return {game, exited};
}

/// Red's robot standing at (2150, 2150), seen at (300, 250) from red's corner, selected with
/// a click over its feet and sent left with a right click, by xdotool on the desktop's screen.
function desktopOrder() {
    const click = (x, y, button) =>
        childProcess.execFileSync('xdotool', ['mousemove', String(x), String(y), 'click',
                                              String(button)]);
    click(300, 220, 1);
    click(40, 250, 3);
}

/// A finger's tap on the page at `p`.
async function tap(page, p) {
    await page.touchscreen.tap(p.x, p.y);
    await pause(300);
}

async function tapElement(page, selector) {
    const box = await (await page.$(selector)).boundingBox();
    check(box !== null, selector + ' is on the screen');
    await tap(page, {x: box.x + box.width / 2, y: box.y + box.height / 2});
}

/// Red's robot standing at (2150, 2150), seen at (300, 250) from red's corner, tapped over its
/// feet; a tap on the ground sends it.
async function tapOrder(page) {
    const {at} = await pictureOnPage(page);
    await tap(page, at(300, 220));
    await tap(page, at(40, 250));
}

async function waitForFile(file, pattern, seconds, what) {
    for (let waited = 0; waited < seconds * 10; ++waited) {
        if (fs.existsSync(file) && pattern.test(fs.readFileSync(file, 'utf8'))) return;
        await pause(100);
    }
    throw new Error('waited ' + seconds + ' s for ' + what);
}

async function pageAgainstDesktop(browser) {
    const context = await browser.createBrowserContext();
    const {page, code} = await host(context, 'page');
    const desktop = desktopJoins(code);
    try {
        await waitForLine(page, /^versus blue$/, 30, 'the match to begin');
        check(true, 'the desktop joined with the code, the match began');
        await startSound(page);
        await clickOrder(page);
        desktopOrder();
        await page.keyboard.press('p');
        await pause(1000);
        await page.keyboard.press('p');
        await waitForLine(page, /^\d+ end [0-9a-f]{16}$/, kMatchEndSeconds, 'the end of the match');
        await waitForFile(path.join(work, 'desktop.rec'), /^\d+ end [0-9a-f]{16}$/m, 30,
                          'the desktop\'s end of the match');
        check(true, 'the match ended for the page and the desktop');
        await page.screenshot({path: path.join(work, 'page-end.png')});
        const recording = await finish(page, 'page', 'page-host.rec');
        check(/^\d+ blue order [0-5] -?\d+ -?\d+$/m.test(recording),
              'the page\'s click and right click gave an order');
        check(/^\d+ red order [0-5] -?\d+ -?\d+$/m.test(recording),
              'the desktop\'s click and right click gave one of red\'s');
        check(/^\d+ blue pause$/m.test(recording) && /^\d+ blue resume$/m.test(recording),
              'the page paused the match and went on');
        desktop.game.kill('SIGTERM');
        const exit = await desktop.exited;
        check(exit.code === 0, 'the desktop game closed as asked (' + JSON.stringify(exit) + ')');
    } catch (e) {
        // What each player saw when it went wrong, for a look.
        await page.screenshot({path: path.join(work, 'page-failed.png')});
        childProcess.spawnSync('import', ['-window', 'root', path.join(work, 'desktop-failed.png')]);
        throw e;
    } finally {
        desktop.game.kill('SIGKILL');
        await context.close();
    }
}

async function twoPages(browser) {
    const hosting = await browser.createBrowserContext();
    const joining = await browser.createBrowserContext();
    try {
        const {page: blue, link} = await host(hosting, 'hosting page');
        const phone = {width: 844, height: 390, hasTouch: true, isMobile: true};
        const red = await openPage(joining, base + '/', 'joining page', phone);
        await tapElement(red, '#join');
        await red.type('#join-code', link);
        await tapElement(red, '#join-form button[type=submit]');
        await waitFor(red, () => window.salvoPage.firstFrameMs !== undefined, 60,
                      'joining page: the title again, joining');
        await waitForLine(red, /^versus red$/, 30, 'the match to begin');
        await waitForLine(blue, /^versus blue$/, 30, 'the match to begin');
        check(true, 'the phone joined with the link pasted under its Join button, the match began');
        check(await red.evaluate(() => ['host', 'join'].every(
                  id => document.getElementById(id).getClientRects().length === 0)),
              'the phone offers Host and Join on the title only, not in the match');
        await red.screenshot({path: path.join(work, 'phone-joined.png')});
        check(await blue.evaluate(() => document.getElementById('invite').hidden),
              'the hosting page put the link away once the match began');
        await startSound(blue);
        await tapElement(red, '#sound');
        await clickOrder(blue);
        await bandOrder(blue);
        await tapOrder(red);
        await red.screenshot({path: path.join(work, 'phone-play.png')});
        await tapElement(red, '#keys button[data-key="p"]');
        await pause(1000);
        await blue.keyboard.press('p');
        for (const [page, name] of [[blue, 'hosting page'], [red, 'joining page']])
            await waitForLine(page, /^\d+ end [0-9a-f]{16}$/, kMatchEndSeconds,
                              name + ': the end of the match');
        check(true, 'the match ended for both pages');
        const blueRecording = await finish(blue, 'hosting page', 'pages-host.rec');
        await finish(red, 'joining page', 'pages-join.rec');
        check(/^\d+ blue order [0-5] -?\d+ -?\d+$/m.test(blueRecording) &&
                  /^\d+ blue order [0-5](,[0-5])+ -?\d+ -?\d+$/m.test(blueRecording) &&
                  /^\d+ red order [0-5] -?\d+ -?\d+$/m.test(blueRecording),
              'both pages gave orders: the hosting page a robot and a band, the phone a tap');
        check(/^\d+ red pause$/m.test(blueRecording) && /^\d+ blue resume$/m.test(blueRecording),
              'the phone paused with its button, the hosting page went on');
    } finally {
        await hosting.close();
        await joining.close();
    }
}

(async () => {
    // Two pages play at once: neither is a background tab the browser slows down.
    const {browser, close} = await launch({width: 1024, height: 768},
                                          ['--disable-background-timer-throttling',
                                           '--disable-renderer-backgrounding',
                                           '--disable-backgrounding-occluded-windows']);
    try {
        await pageAgainstDesktop(browser);
        await twoPages(browser);
    } finally {
        await close();
    }
})().catch(e => {
    console.error('FAILED: ' + e.message);
    process.exit(1);
});
