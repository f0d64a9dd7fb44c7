-- Text limits bound what is stored, blanks and line breaks included; whether a text is
-- empty (or long enough) is judged on it trimmed of every kind of white space.
begin;
select * from no_plan();
call tests.seed();

create function pg_temp.outcome(p_answer text) returns text language sql as $$
  select case when p_answer = 'ok' then 'ok' else split_part(p_answer, ':', 1) end
$$;

-- Bug reports: title 4..120 characters, description 10..2000.
select is(pg_temp.outcome(tests.try_as(tests.uid('alice'), format(
    $$insert into public.bug_reports (user_id, title, body) values (auth.uid(), %L, %L)$$, title, body))),
  expected, 'bug report: ' || why)
from (values
  ('Çöküyor', 'Açılışta uygulama kapanıyor.', 'ok', 'an ordinary report'),
  (repeat('t', 120), repeat('b', 2000), 'ok', 'the longest title and description'),
  (repeat('t', 121), 'Açılışta uygulama kapanıyor.', '23514', 'a 121-character title'),
  (repeat(' ', 100000) || 'Çöküyor', 'Açılışta uygulama kapanıyor.', '23514', 'a padded title'),
  ('Çöküyor', repeat('b', 2000) || '   ', '23514', 'a description padded past 2000'),
  ('Çöküyor', repeat(' ', 100000) || 'Açılışta uygulama kapanıyor.', '23514', 'a description padded far past it'),
  (E'\n abc \n', 'Açılışta uygulama kapanıyor.', '23514', 'three letters among line breaks are no title'),
  ('Çöküyor', E'\t\n123456789\n\t', '23514', 'nine characters among line breaks are no description'))
  as t(title, body, expected, why);

-- Announcements (written by admins as rows): title up to 200, body up to 5000, neither blank.
select is(pg_temp.outcome(tests.try_as(tests.uid('admin'), format(
    $$insert into public.announcements (title, body) values (%L, %L)$$, title, body))),
  expected, 'announcement: ' || why)
from (values
  ('Duyuru', 'Sınav takvimi yayımlandı.', 'ok', 'an ordinary one'),
  (repeat('t', 200), repeat('b', 5000), 'ok', 'the longest title and body'),
  (repeat(' ', 10000) || 'Duyuru', 'metin', '23514', 'a padded title'),
  ('Duyuru', repeat(' ', 10000) || 'metin', '23514', 'a padded body'),
  (E'\n\r\n', 'metin', '23514', 'a title of line breaks'),
  ('Duyuru', E' \u3000\u00a0\t', '23514', 'a body of white space'))
  as t(title, body, expected, why);

-- Reset contacts and complaint reasons are trimmed of line breaks too, then capped.
select is(array_agg(tests.try_as(null, format('select public.request_password_reset(%L, %L)', who, contact)) order by who),
  array['ok', 'ok', 'ok', 'ok'], 'reset requests with white space around their contacts')
from (values ('alice', E'\n\t alice@example.com \r\n'), ('bob', E'\n\n\t\u00a0'),
             ('carol', repeat(' ', 100000) || 'carol@example.com'), ('founder', 'f' || repeat(E'\n', 300) || 'x')) t(who, contact);
select results_eq(
  $$select p.username, r.contact from public.password_reset_requests r join public.profiles p on p.id = r.user_id
    order by p.username$$,
  $$values ('alice'::text, 'alice@example.com'::text), ('bob', null), ('carol', 'carol@example.com'),
           ('founder', 'f')$$,
  'contacts are stored trimmed (none when nothing is left) and at most 200 characters long');

insert into public.messages (sender, room, body) values (tests.uid('bob'), 'genel', 'şikayetlik');
select is(array_agg(tests.try_as(tests.uid('carol'), format(
    $$select public.report_message((select id from public.messages where body = 'şikayetlik'), %L)$$, why)) order by n),
  array['ok', 'ok', 'ok'], 'complaints with white space around their reasons')
from (values (1, E'\n\n hakaret \n'), (2, repeat(E'\n', 1000)), (3, repeat(E'\n', 1000) || repeat('r', 600))) t(n, why);
select results_eq($$select reason from public.message_reports order by id$$,
  $$values ('hakaret'::text), (''), (repeat('r', 500))$$,
  'reasons are stored trimmed and capped at 500');

select * from finish();
rollback;
