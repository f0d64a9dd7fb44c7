-- Password-reset requests: asked by anybody, each kept as it was asked, read by admins
-- with the mark for a user whose open requests name different contacts.
begin;
select * from no_plan();
call tests.seed();

-- The same answer whether or not the username exists; contacts trimmed and capped.
select is(tests.try_as(null, $$select public.request_password_reset('  Alice ', ' alice@example.com ')$$), 'ok',
  'a known user can ask while signed out');
select is(tests.try_as(null, $$select public.request_password_reset('kimseyok', 'x@example.com')$$), 'ok',
  'an unknown username gets the same answer');
select is((select count(*)::int from public.password_reset_requests), 1, 'no request for the unknown username');
select results_eq($$select contact, status from public.password_reset_requests where user_id = tests.uid('alice')$$,
  $$values ('alice@example.com'::text, 'open'::text)$$, 'the request is stored open with its trimmed contact');

create temp table first_request as
  select id, contact, created_at from public.password_reset_requests where user_id = tests.uid('alice');

-- A stranger who knows the username asks again with another contact: a row of its own.
select is(tests.try_as(null, $$select public.request_password_reset('alice', 'yabanci@example.com')$$), 'ok',
  'a second request for the same user is accepted');
select is(tests.try_as(null, format($$select public.request_password_reset('alice', %L)$$, repeat('x', 300))), 'ok',
  'a third one with an overlong contact too');
select results_eq(
  $$select r.id, r.contact, r.status, r.created_at from public.password_reset_requests r join first_request f using (id)$$,
  $$select id, contact, 'open'::text, created_at from first_request$$,
  'the first request keeps its contact, time and status');
select results_eq(
  $$select count(*)::int, max(char_length(contact)) from public.password_reset_requests
    where user_id = tests.uid('alice') and status = 'open'$$,
  $$values (3, 200)$$, 'every request is its own open row, contacts capped at 200');

-- The mark: another open request of the same user with a different contact (or none).
select is(array_agg(tests.try_as(null, format('select public.request_password_reset(%L, %L)', who, contact))),
  array['ok', 'ok', 'ok', 'ok', 'ok'], 'more requests, some with the same contact, one without')
from (values ('bob', 'bob@example.com'), ('bob', ' bob@example.com '), ('carol', 'carol@example.com'),
             ('carol', '   '), ('founder', 'f@example.com')) as t(who, contact);
select is(
  tests.rows_as(tests.uid('admin'),
    $$select p.username, bool_and(r.contacts_differ) as marked, count(*) as n
      from public.password_reset_requests r join public.profiles p on p.id = r.user_id
      group by p.username order by p.username$$),
  '[{"username": "alice", "marked": true, "n": 3}, {"username": "bob", "marked": false, "n": 2},
    {"username": "carol", "marked": true, "n": 2}, {"username": "founder", "marked": false, "n": 1}]'::jsonb,
  'admins see every request; a user whose requests name different contacts is marked on each');

-- Nobody else learns anything from it: no rows, and false for a row made up by the caller.
select is(tests.count_as(tests.uid('alice'), 'select * from public.password_reset_requests'), 0::bigint,
  'the requester cannot read requests');
select is(tests.value_as(tests.uid('bob'), format(
    $$public.contacts_differ(row(0, %L, 'baska', 'open', now())::public.password_reset_requests)$$,
    tests.uid('alice'))),
  'false'::jsonb, 'for a non-admin the mark is always false');
select is(tests.try_as(null,
    $$select public.contacts_differ(row(0, null, null, 'open', now())::public.password_reset_requests)$$),
  '42501: permission denied for function contacts_differ', 'anon cannot use the mark');

-- Closing the odd ones out lifts the mark; closed requests do not count.
select is(array_agg(tests.try_as(tests.uid('admin'), format('select public.admin_dismiss_password_reset(%s)', id))),
  array['ok', 'ok'], 'an admin closes the requests with the other contacts')
from (select id from public.password_reset_requests
      where user_id = tests.uid('alice') and contact <> 'alice@example.com' order by id) as odd;
update public.password_reset_requests set status = 'closed'
  where user_id = tests.uid('carol') and contact is null;
select is(
  tests.rows_as(tests.uid('admin'),
    $$select r.contact, r.contacts_differ as marked from public.password_reset_requests r
      where r.user_id in (tests.uid('alice'), tests.uid('carol')) and r.status = 'open' order by r.id$$),
  '[{"contact": "alice@example.com", "marked": false}, {"contact": "carol@example.com", "marked": false}]'::jsonb,
  'with one contact left, or the other closed, no mark');

-- A reset through the edge function closes all of that user's open requests, nobody else's.
select is(tests.try_as(null, $$select public.request_password_reset('alice', 'tekrar@example.com')$$), 'ok',
  'alice asks once more');
select is(tests.try_as(tests.service_id(),
    format('select public.service_admin_reset_done(%L, %L)', tests.uid('admin'), tests.uid('alice'))), 'ok',
  'the service records a reset');
select results_eq(
  $$select p.username, count(*)::int from public.password_reset_requests r join public.profiles p on p.id = r.user_id
    where r.status = 'open' group by p.username order by p.username$$,
  $$values ('bob'::text, 2), ('carol', 1), ('founder', 1)$$,
  'a reset closes every open request of its user and leaves the others');

-- A flood for one user: past the cap of open requests the same answer and nothing stored,
-- so the user's own first request stays among those the admin tab lists (the newest 100).
select is(tests.try_as(null, $$select public.request_password_reset('alice', 'alice@okul.edu.tr')$$), 'ok',
  'alice asks for herself');
create temp table real_request as
  select id from public.password_reset_requests where user_id = tests.uid('alice') and status = 'open';
select is(array_agg(distinct tests.try_as(null, format($$select public.request_password_reset('alice', 'yabanci%s@example.com')$$, i))),
  array['ok'], 'a stranger''s 500 further requests all get the same answer')
from generate_series(1, 500) i;
select is((select count(*)::int from public.password_reset_requests where user_id = tests.uid('alice') and status = 'open'), 3,
  'at most three open requests per user');
select ok(
  (select id from real_request) in (
    select (x ->> 'id')::bigint from jsonb_array_elements(tests.rows_as(tests.uid('admin'),
      $$select id from public.password_reset_requests where status = 'open' order by created_at desc nulls last limit 100$$)) x),
  'the first request is still in the admin''s list');
select is((select contact from public.password_reset_requests where id = (select id from real_request)), 'alice@okul.edu.tr',
  'the first request keeps its contact');
select is(tests.try_as(tests.uid('admin'), format('select public.admin_dismiss_password_reset(%s)',
    (select max(id) from public.password_reset_requests where user_id = tests.uid('alice')))), 'ok',
  'an admin closes one of them');
select is(tests.try_as(null, $$select public.request_password_reset('alice', 'yeni@example.com')$$), 'ok', 'alice asks again');
select is((select count(*)::int from public.password_reset_requests where user_id = tests.uid('alice') and contact = 'yeni@example.com'), 1,
  'closed requests do not count towards the cap');
select is((select count(*)::int from public.password_reset_requests where user_id = tests.uid('bob') and status = 'open'), 2,
  'another user''s requests are untouched');

select * from finish();
rollback;
