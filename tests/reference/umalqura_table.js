// Prints the published Umm al-Qura calendar as carried by the npm package
// @umalqura/core: one line a month, `hijriYear,hijriMonth,firstDay`, the
// first day the Gregorian date of day 1 of the month, for 1423-1470 AH (the
// years of the calendar's present rule that the tests compare).
//     node umalqura_table.js
// Run where `npm ci` installed package.json's packages.

// The package reckons in local civil dates: in UTC no zone rule shifts a day.
process.env.TZ = 'UTC';
const umalqura = require('@umalqura/core').default;

const pad = (n) => String(n).padStart(2, '0');

console.log('hijriYear,hijriMonth,firstDay');
for (let year = 1423; year <= 1470; year++) {
    for (let month = 1; month <= 12; month++) {
        const day = umalqura(year, month, 1).date;
        console.log(`${year},${month},${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`);
    }
}
