// The package's polkit rule, run as polkitd runs it (its JavaScript calls
// polkit.addRule), over a table of who asks for what: the application's user
// gets its few actions, every other user and every other action nothing.
// Usage: node polkitrule_test.js RULES_FILE
'use strict';
const fs = require('fs');
const vm = require('vm');

const rules = [];
const polkit = {
    Result: { YES: 'yes', NO: 'no', NOT_HANDLED: null },
    addRule(rule) { rules.push(rule); },
    log() {},
};
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), { polkit }, { filename: process.argv[2] });

function decide(user, id, details) {
    const action = { id, lookup: (key) => (details || {})[key] };
    const subject = { user, groups: [], isInGroup: () => false };
    for (const rule of rules) {
        const result = rule(action, subject);
        if (result !== null && result !== undefined)
            return result;
    }
    return null;
}

const unit = (name, verb) => ({ unit: name, verb });
const cases = [
    // name, user, action, details, expected
    ['PowerOff', 'ordo-gps', 'org.freedesktop.login1.power-off', {}, 'yes'],
    ['PowerOffIgnoringInhibitors', 'ordo-gps', 'org.freedesktop.login1.power-off-ignore-inhibit', {}, 'yes'],
    ['Reboot', 'ordo-gps', 'org.freedesktop.login1.reboot', {}, null],
    ['SetTime', 'ordo-gps', 'org.freedesktop.timedate1.set-time', {}, 'yes'],
    ['SetTimeZone', 'ordo-gps', 'org.freedesktop.timedate1.set-timezone', {}, null],
    ['SetNtp', 'ordo-gps', 'org.freedesktop.timedate1.set-ntp', {}, null],
    ['StopSerialConsole', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('serial-getty@ttyS3.service', 'stop'), 'yes'],
    ['StartSerialConsole', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('serial-getty@ttyS3.service', 'start'), null],
    ['MountCard', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p1.service', 'restart'), 'yes'],
    ['StartCardUnit', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p1.service', 'start'), null],
    ['UnmountCard', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p4.service', 'stop'), 'yes'],
    ['ReloadCardUnit', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p1.service', 'reload'), null],
    ['CardUnitOnOtherDisk', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@sda1.service', 'restart'), null],
    ['CardUnitFifthPartition', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p5.service', 'restart'), null],
    ['CardUnitNameWithTail', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p1.service.d', 'restart'), null],
    ['OtherUnit', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', unit('ssh.service', 'start'), null],
    ['NoUnitGiven', 'ordo-gps', 'org.freedesktop.systemd1.manage-units', {}, null],
    ['ManageUnitFiles', 'ordo-gps', 'org.freedesktop.systemd1.manage-unit-files', {}, null],
    ['OtherUserPowerOff', 'nobody', 'org.freedesktop.login1.power-off', {}, null],
    ['OtherUserSetTime', 'nobody', 'org.freedesktop.timedate1.set-time', {}, null],
    ['OtherUserMountCard', 'nobody', 'org.freedesktop.systemd1.manage-units', unit('ordo-gps-card@mmcblk0p1.service', 'restart'), null],
];

let passed = 0, failed = 0;
for (const [name, user, id, details, expected] of cases) {
    const got = decide(user, id, details);
    if (got === expected) {
        ++passed;
    } else {
        ++failed;
        console.log(`FAIL ${name}: ${user} asking ${id} ${JSON.stringify(details)}: ${got}, expected ${expected}`);
    }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && rules.length > 0 ? 0 : 1);
