'use strict';
// Corrections applied to the engine's output. Each one names the rule of the
// liturgical year it enforces. A table is { "yyyy-MM-dd": { s, c: [[id, rank(, 1)]] } }.

const R = require('./rules');

function firstId(day) { return day && day.c.length ? day.c[0][0] : null; }

function findId(table, year, id) {
  const found = [];
  for (const [k, day] of Object.entries(table)) {
    if (!k.startsWith(String(year))) continue;
    day.c.forEach((c, i) => { if (c[0] === id) found.push({ key: k, index: i }); });
  }
  return found;
}

// Puts a solemnity on its date as the day's only celebration: a solemnity
// impedes the weekday and every memorial of that day (General Norms 59-60).
function placeSolemnity(table, year, id, date, why, log) {
  const want = R.key(date);
  const found = findId(table, year, id);
  if (found.length === 1 && found[0].key === want && found[0].index === 0) return;
  for (const f of found) {
    const day = table[f.key];
    day.c.splice(f.index, 1);
    if (!day.c.length) throw new Error(`moving ${id} would leave ${f.key} empty`);
  }
  const day = table[want];
  if (['SOLEMNITY', 'SUNDAY'].includes(day.c[0][1]) || /^holy_|^easter_(monday|tuesday|wednesday|thursday|friday|saturday)$/.test(day.c[0][0])) {
    throw new Error(`${id} cannot go to ${want}: it holds ${day.c[0][0]}`);
  }
  const displaced = day.c.map((c) => c[0]);
  day.c = [[id, 'SOLEMNITY']];
  log.push(`${want} ${id}: ${why} (was ${displaced.join(', ') || 'nothing'}${found.length ? '; removed from ' + found.map((f) => f.key).join(', ') : ''})`);
}

// Marian memorials tied to a movable feast prevail over the memorial of a
// saint on the same day (Congregation for Divine Worship, notification on
// the memorial of Mary, Mother of the Church, 24 March 2018: this applies to
// Mary, Mother of the Church and to the Immaculate Heart of Mary). A feast or
// solemnity still impedes them.
function preferMarianMemorial(table, year, id, date, feasts, log) {
  const k = R.key(date);
  const day = table[k];
  // A feast kept on this date outranks the memorial; the engine sometimes
  // puts the memorial in the feast's place (Saint Thomas, 3 July 2038).
  const feast = feasts[k.slice(5)];
  if (feast && day.c[0][0] !== feast) {
    const shown = day.c.map((c) => c[0]).join(', ');
    for (const f of findId(table, year, feast)) if (f.key !== k) throw new Error(`${feast} found on ${f.key}, expected ${k}`);
    day.c = [[feast, 'FEAST']];
    log.push(`${k} ${feast}: a feast outranks the memorial ${id} (was ${shown})`);
    return;
  }
  const first = day.c[0];
  // Poland keeps Mary, Mother of the Church as a feast.
  if (first[0] === id && first[1] === 'FEAST') return;
  if (first[1] === 'SOLEMNITY' || first[1] === 'FEAST' || first[1] === 'SUNDAY') {
    // Impeded this year: make sure it does not linger further down the list.
    const before = day.c.length;
    day.c = day.c.filter((c) => c[0] !== id);
    if (day.c.length !== before) log.push(`${k} ${id}: impeded by ${first[0]}, removed`);
    return;
  }
  const others = day.c.filter((c) => c[0] !== id && c[1] === 'MEMORIAL');
  if (first[0] === id && !others.length) return;
  const shown = day.c.filter((c) => c[0] !== id).map((c) => c[0]).join(', ');
  day.c = [[id, 'MEMORIAL']];
  log.push(`${k} ${id}: Marian memorial prevails over ${shown}`);
}

// `us` selects the United States' own rules. A national calendar gives its
// own `where` (placement of Epiphany, Ascension and Corpus Christi, see
// rules.placement) and `feasts` (fixed-date feasts, month-day -> id); by
// default those of the United States or of the General Roman Calendar.
function correct(table, year, us, log, { where = us, feasts = R.fixedFeasts(us) } = {}) {
  const kd = R.keyDates(year, where);
  // Saint Joseph in Holy Week is anticipated to the Saturday before Palm
  // Sunday (CDW, Notitiae 2008); the engine drops it (2035, 2046).
  placeSolemnity(table, year, 'joseph_spouse_of_mary', kd.joseph_spouse_of_mary,
    'Saint Joseph impeded by Holy Week is anticipated to the Saturday before Palm Sunday', log);
  // Nativity of Saint John the Baptist: when the Sacred Heart falls on 24 June
  // the Baptist is anticipated to 23 June (CDW, 2022). A memorial such as the
  // Immaculate Heart never displaces a solemnity (General Norms 59).
  if (us || R.key(kd.most_holy_body_and_blood_of_christ) !== R.key(kd.nativity_of_john_the_baptist)) {
    placeSolemnity(table, year, 'nativity_of_john_the_baptist', kd.nativity_of_john_the_baptist,
      'the Nativity of Saint John the Baptist is a solemnity: anticipated to 23 June when the Sacred Heart falls on 24 June, never displaced by a memorial', log);
  } else {
    // Corpus Christi kept on Thursday 24 June: both are solemnities of the
    // same degree and the celebration of the Lord from the Proper of Time
    // keeps the day; the impeded solemnity moves to the nearest free day,
    // which is the following day (General Norms 60).
    placeSolemnity(table, year, 'nativity_of_john_the_baptist', R.addDays(kd.nativity_of_john_the_baptist, 1),
      'the Nativity of Saint John the Baptist impeded by Corpus Christi moves to the nearest free day (General Norms 60)', log);
  }
  // The Immaculate Conception on the Second Sunday of Advent moves to the
  // Monday (General Norms 5); the engine keeps it on the Sunday where a
  // national calendar makes it the principal patronal feast (Philippines).
  placeSolemnity(table, year, 'immaculate_conception_of_the_blessed_virgin_mary', kd.immaculate_conception_of_the_blessed_virgin_mary,
    'the Immaculate Conception on the Second Sunday of Advent moves to the Monday', log);
  // Saints Peter and Paul, a solemnity, is never displaced by the memorial of
  // the Immaculate Heart (General Norms 59); the engine drops it (2030, 2041).
  placeSolemnity(table, year, 'peter_and_paul_apostles', kd.peter_and_paul_apostles,
    'a solemnity outranks the memorial of the Immaculate Heart', log);
  preferMarianMemorial(table, year, 'mary_mother_of_the_church', kd.mary_mother_of_the_church, feasts, log);
  preferMarianMemorial(table, year, 'immaculate_heart_of_mary', R.addDays(kd.most_sacred_heart_of_jesus, 1), feasts, log);
  // The Baptism of the Lord is a feast of the Lord, not a solemnity (table of
  // liturgical days, 5); the engine ranks it a solemnity.
  for (const f of findId(table, year, 'baptism_of_the_lord')) {
    const c = table[f.key].c[f.index];
    if (c[1] !== 'FEAST') { c[1] = 'FEAST'; log.push(`${f.key} baptism_of_the_lord: a feast, not a solemnity`); }
  }
  removeBeforeDecree(table, year, log);
}

// Celebrations the engine lists in years before the decree that added them.
// The memorial of Martha, Mary and Lazarus replaced that of Saint Martha.
function removeBeforeDecree(table, year, log) {
  for (const [id, rule] of Object.entries(R.INSERTED)) {
    if (year >= rule.from) continue;
    for (const f of findId(table, year, id).reverse()) {
      const day = table[f.key];
      if (rule.before) {
        day.c[f.index] = [rule.before, ...day.c[f.index].slice(1)];
        log.push(`${f.key} ${id}: kept from ${rule.from}; ${rule.before} before`);
      } else {
        if (f.index === 0) throw new Error(`removing ${id} would leave ${f.key} without its own celebration`);
        day.c.splice(f.index, 1);
        log.push(`${f.key} ${id}: kept from ${rule.from}, removed`);
      }
    }
  }
}

// Observances of the dioceses of the United States that the engine lacks.
function addUnitedStates(table, year, log) {
  // General Instruction of the Roman Missal (US) 373: 22 January, or
  // 23 January when the 22nd is a Sunday, is a day of prayer for the legal
  // protection of unborn children. The day is given to it: it replaces the
  // weekday, and the optional memorials of that day give way to it. Ranked as
  // a memorial so that it is shown in white and ahead of the weekday.
  let d = R.utc(year, 1, 22);
  if (R.weekday(d) === 0) d = R.utc(year, 1, 23);
  const dayOfPrayer = table[R.key(d)];
  if (dayOfPrayer.c[0][1] !== 'WEEKDAY') throw new Error(`day of prayer ${R.key(d)} falls on ${firstId(dayOfPrayer)}`);
  dayOfPrayer.c = [['day_of_prayer_for_the_legal_protection_of_unborn_children', 'MEMORIAL']];

  // Thanksgiving Day, fourth Thursday of November: the Mass for Thanksgiving
  // Day may be said (Roman Missal for the dioceses of the US, Proper of
  // Saints). Listed right after the day's own celebration as an optional
  // celebration.
  let t = R.utc(year, 11, 1);
  while (R.weekday(t) !== 4) t = R.addDays(t, 1);
  t = R.addDays(t, 21);
  table[R.key(t)].c.splice(1, 0, ['thanksgiving_day', 'OPTIONAL_MEMORIAL', 1]);

  // Independence Day, 4 July: the Roman Missal for the dioceses of the US has
  // a Mass for it, kept like Thanksgiving right after the day's own
  // celebration; a Sunday keeps its own Mass.
  const july4 = R.utc(year, 7, 4);
  const independence = R.weekday(july4) === 0 ? null : R.key(july4);
  if (independence) table[independence].c.splice(1, 0, ['independence_day', 'OPTIONAL_MEMORIAL', 1]);
  log.push(`${R.key(d)} day_of_prayer_for_the_legal_protection_of_unborn_children added; ${R.key(t)} thanksgiving_day added` +
    (independence ? `; ${independence} independence_day added` : ''));
}

module.exports = { correct, addUnitedStates };
