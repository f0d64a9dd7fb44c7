-- Who reads and who writes which messages.
begin;
select * from no_plan();
call tests.seed();

insert into public.messages (sender, room, recipient, body) values
  (tests.uid('bob'), 'genel', null, 'genel-bob'),
  (tests.uid('alice'), 'dept:Bilgisayar Mühendisliği', null, 'bm-alice'),
  (tests.uid('bob'), 'dept:Fizik', null, 'fizik-bob'),
  (tests.uid('alice'), null, tests.uid('bob'), 'dm-alice-bob'),
  (tests.uid('bob'), null, tests.uid('carol'), 'dm-bob-carol');

select is(tests.rows_as(tests.uid(viewer), 'select body from public.messages order by id'), expected::jsonb,
          viewer || ' reads ' || why)
from (values
  ('alice', '[{"body":"genel-bob"},{"body":"bm-alice"},{"body":"dm-alice-bob"}]',
   'genel, the own department and own direct messages'),
  ('carol', '[{"body":"genel-bob"},{"body":"bm-alice"},{"body":"dm-bob-carol"}]',
   'the same department room but not a third party''s direct message'),
  ('bob', '[{"body":"genel-bob"},{"body":"fizik-bob"},{"body":"dm-alice-bob"},{"body":"dm-bob-carol"}]',
   'the own department only'),
  ('mallory', '[]', 'nothing while suspended'))
  as t(viewer, expected, why);

select is(tests.try_as(null, 'select count(*) from public.messages') ~ '^42501', true, 'anon reads no messages');

select is(
  case when r = 'ok' then 'ok' else split_part(r, ':', 1) end, expected, who || ': ' || why)
from (select tests.try_as(tests.uid(who), format(
        'insert into public.messages (sender, room, recipient, body) values (tests.uid(%L), %L, tests.uid(%L), %L)',
        sender, room, recipient, body)) as r, expected, who, why
      from (values
        ('alice', 'alice', 'genel', null, 'merhaba', 'ok', 'posts to genel'),
        ('alice', 'alice', 'dept:Bilgisayar Mühendisliği', null, 'selam', 'ok', 'posts to the own department'),
        ('alice', 'alice', 'dept:Fizik', null, 'selam', '42501', 'not to another department'),
        ('alice', 'alice', 'rastgele', null, 'selam', '42501', 'not to an unknown room'),
        ('alice', 'alice', null, 'bob', 'dm', 'ok', 'sends a direct message'),
        ('alice', 'bob', 'genel', null, 'sahte', '42501', 'cannot post as somebody else'),
        ('alice', 'alice', 'genel', 'bob', 'ikisi', '42501', 'not both room and recipient'),
        ('alice', 'alice', null, null, 'hicbiri', '42501', 'not neither room nor recipient'),
        ('alice', 'alice', 'genel', null, repeat('a', 2001), '23514', 'not a body over 2000 characters'),
        ('alice', 'alice', 'genel', null, '   ', '23514', 'not a blank body'),
        ('alice', 'alice', 'genel', null, repeat('a', 2000), 'ok', 'a body of exactly 2000 characters'),
        ('alice', 'alice', 'genel', null, ' ' || repeat('a', 2000), '23514', 'blanks count towards the 2000'),
        ('alice', 'alice', 'genel', null, repeat(' ', 100000) || 'x', '23514', 'padding does not pass the limit'),
        ('alice', 'alice', 'genel', null, E' \n\t\r\n ', '23514', 'not a body of blanks and line breaks'),
        ('alice', 'alice', 'genel', null, E'\u00a0\u3000\u2028', '23514', 'nor of other white space'),
        ('alice', 'alice', null, 'bob', E'\n\n', '23514', 'a direct message of line breaks neither'),
        ('alice', 'alice', 'genel', null, E'\n  satır\n', 'ok', 'text with line breaks around it is fine'),
        ('mallory', 'mallory', 'genel', null, 'askida', '42501', 'cannot post while suspended'))
        as t(who, sender, room, recipient, body, expected, why)) q;

select is(split_part(tests.try_as(tests.uid('alice'), sql), ':', 1), '42501', why)
from (values
  ($$update public.messages set body = 'degisti' where sender = auth.uid()$$, 'own messages cannot be edited'),
  ($$delete from public.messages where sender = auth.uid()$$, 'own messages cannot be deleted directly'),
  ($$insert into public.messages (id, sender, room, body) overriding system value values (1, auth.uid(), 'genel', 'x')$$,
   'ids come from the server'))
  as t(sql, why);

select is(tests.rows_as(tests.uid('alice'),
  $$insert into public.messages (sender, room, body) values (auth.uid(), 'genel', 'donen') returning body, room, recipient$$
  ), '[{"body":"donen","room":"genel","recipient":null}]'::jsonb, 'the stored row comes back to the sender');

-- Complaints: only about messages the reporter can read; the server copies the message.
select is(tests.try_as(tests.uid('carol'), format($$select public.report_message(%s, 'hakaret')$$,
  (select id from public.messages where body = 'dm-alice-bob'))), 'P0002: Mesaj bulunamadı.',
  'a direct message between others cannot be reported');
select is(tests.try_as(tests.uid('carol'), format($$select public.report_message(%s, %L)$$,
  (select id from public.messages where body = 'genel-bob'), ' ' || repeat('r', 600))), 'ok',
  'a readable message can be reported');
select results_eq(
  $$select reporter, sender, room, snapshot, char_length(reason), status from public.message_reports$$,
  $$values (tests.uid('carol'), tests.uid('bob'), 'genel', 'genel-bob', 500, 'open')$$,
  'the complaint copies sender, room and text; the reason is capped');
select is(tests.count_as(tests.uid('carol'), 'select * from public.message_reports'), 0::bigint,
  'users cannot read complaints');
select is(tests.try_as(tests.uid('mallory'), format($$select public.report_message(%s, 'x')$$,
  (select id from public.messages where body = 'genel-bob'))), 'P0002: Mesaj bulunamadı.',
  'a suspended user cannot report');

-- Presence.
select is(tests.try_as(tests.uid(who), 'select public.touch_presence()'), 'ok', who || ' touches presence')
from (values ('alice'), ('bob')) t(who);
select is(tests.try_as(tests.uid('bob'), 'select public.go_offline()'), 'ok', 'bob goes offline');
update public.presence set last_seen = now() - interval '10 minutes' where user_id = tests.uid('carol');
select is(tests.rows_as(tests.uid('carol'), format(
  $$select * from public.presence_of(array[%L, %L, %L, %L]::uuid[]) order by 2 desc, 1$$,
  tests.uid('alice'), tests.uid('bob'), tests.uid('carol'), gen_random_uuid())),
  (select jsonb_agg(x order by (x ->> 'online') desc, x ->> 'user_id') from (values
     (jsonb_build_object('user_id', tests.uid('alice'), 'online', true)),
     (jsonb_build_object('user_id', tests.uid('bob'), 'online', false)),
     (jsonb_build_object('user_id', tests.uid('carol'), 'online', false))) v(x)),
  'presence: a fresh touch is online, an offline or never-touched user is not, unknown ids are left out');
select is(tests.try_as(null, 'select public.touch_presence()') ~ '^42501', true, 'anon has no presence');
select is(tests.try_as(tests.uid('mallory'), sql), '42501: Hesabın askıya alındı; mesajlaşma kapalı.',
  'a suspended user is refused: ' || sql)
from (values ('select public.touch_presence()'),
             ($$select * from public.presence_of(array[tests.uid('alice')])$$)) t(sql);
select is((select count(*)::int from public.presence where user_id = tests.uid('mallory')), 0,
  'a suspended user leaves no presence');

select * from finish();
rollback;
