-- Own-rows isolation of course data and bug reports; storage object rules by folder.
begin;
select * from no_plan();
call tests.seed();

-- course_data: the client's merge upsert works as a signed-in user, on the own rows only.
select is(tests.try_as(tests.uid('alice'), format(
  $$insert into public.course_data (user_id, course_code, course_name, manual, notes, absence, updated_at)
    values (auth.uid(), 'FIZ101', %L, false, %L, %s, now())
    on conflict (user_id, course_code) do update set course_name = excluded.course_name,
      manual = excluded.manual, notes = excluded.notes, absence = excluded.absence, updated_at = excluded.updated_at$$,
  name, notes, absence)), 'ok', 'upsert ' || n)
from (values (1, 'Fizik I', 'ilk', 1), (2, 'Fizik 1', 'ikinci', 3)) t(n, name, notes, absence) order by n;
select results_eq($$select course_name, notes, absence from public.course_data$$,
  $$values ('Fizik 1', 'ikinci', 3)$$, 'upserting the same course twice leaves one row with the second values');

insert into public.course_data (user_id, course_code) values (tests.uid('bob'), 'MAT101');
insert into public.course_analyses (user_id, course_code, file_name, result)
  values (tests.uid('bob'), 'MAT101', 'notlar.pdf', '{"pages": []}');
insert into public.bug_reports (user_id, title, body) values (tests.uid('bob'), 'Bob hata', 'Bob''un hata raporu.');
insert into public.course_files (id, user_id, course_code, name, size_bytes, sha256, storage_path)
  values (gen_random_uuid(), tests.uid('admin'), 'MAT101', 'a.pdf', 10, repeat('c', 64), tests.uid('admin') || '/x.pdf');

select is(tests.count_as(tests.uid('alice'), 'select * from public.' || t), 0::bigint, 'alice cannot see others'' ' || t)
from unnest(array['course_files', 'course_analyses', 'bug_reports']) t;
select is(tests.count_as(tests.uid('alice'), 'select * from public.course_data'), 1::bigint, 'alice sees only her course row');
select is(tests.rows_as(tests.uid('alice'), sql || ' returning 1'), '[]'::jsonb, 'alice changes nothing of others: ' || sql)
from (values ($$update public.course_data set notes = 'x' where user_id = tests.uid('bob')$$),
             ($$delete from public.course_data where user_id = tests.uid('bob')$$),
             ($$delete from public.course_analyses$$),
             ($$delete from public.course_files$$)) t(sql);
select is(split_part(tests.try_as(tests.uid('alice'), sql), ':', 1), '42501', why)
from (values
  ($$insert into public.course_data (user_id, course_code) values (tests.uid('bob'), 'X')$$, 'no course row for somebody else'),
  ($$insert into public.course_analyses (user_id, course_code, file_name, result) values (tests.uid('bob'), 'X', 'f', '{}')$$,
   'no analysis for somebody else'),
  ($$update public.bug_reports set status = 'resolved'$$, 'bug reports change only through the admin procedure'))
  as t(sql, why);
select is(tests.rows_as(tests.uid('alice'),
  $$insert into public.course_analyses (user_id, course_code, file_name, result)
    values (auth.uid(), 'FIZ101', 'f.pdf', '{"pages": [], "formulas": [], "terms": [], "questions": []}')
    returning jsonb_typeof(to_jsonb(id)) as id_type, result -> 'pages' as pages$$),
  '[{"id_type": "string", "pages": []}]'::jsonb, 'a saved analysis comes back with a text id and its result');
select is(tests.rows_as(tests.uid('bob'), 'select course_code from public.course_analyses'), '[{"course_code": "MAT101"}]'::jsonb,
  'bob sees his own analysis');

-- course_files: writes are for admins, with the message the client recognises.
select is(tests.try_as(tests.uid('alice'), format(
  $$insert into public.course_files (id, user_id, course_code, name, size_bytes, sha256, storage_path)
    values (gen_random_uuid(), auth.uid(), 'FIZ101', 'a.pdf', 1, %L, auth.uid() || '/a.pdf')$$, repeat('d', 64))),
  '42501: new row violates row-level security policy for table "course_files"', 'a non-admin cannot store a cloud PDF');
select is(split_part(tests.try_as(tests.uid('admin'), format(
  $$insert into public.course_files (id, user_id, course_code, name, size_bytes, sha256, storage_path)
    values (gen_random_uuid(), auth.uid(), 'FIZ101', 'a.pdf', 1, %L, %L)$$, repeat('d', 64), path)), ':', 1), expected, why)
from (values (tests.uid('admin') || '/b.pdf', 'ok', 'an admin stores a PDF in the own folder'),
             (tests.uid('bob') || '/b.pdf', '42501', 'not with a path in another user''s folder')) t(path, expected, why);

-- Bug reports: inserted open and without a note, as the own user.
select is(split_part(tests.try_as(tests.uid('alice'), format(
  $$insert into public.bug_reports (user_id, title, body, app_version, status) values (%s, %L, %L, '1.0.10 (windows)', %L)$$,
  uid, title, body, status)), ':', 1), expected, why)
from (values
  ('auth.uid()', 'Ekran donuyor', 'Ayarlar sayfası açılmıyor.', 'open', 'ok', 'a report is sent'),
  ('auth.uid()', 'Ekran donuyor', 'Ayarlar sayfası açılmıyor.', 'resolved', '42501', 'not already resolved'),
  ($$tests.uid('bob')$$, 'Ekran donuyor', 'Ayarlar sayfası açılmıyor.', 'open', '42501', 'not in somebody else''s name'),
  ('auth.uid()', 'abc', 'Ayarlar sayfası açılmıyor.', 'open', '23514', 'a title of 3 characters is too short'),
  ('auth.uid()', 'Ekran donuyor', 'kısa', 'open', '23514', 'a body under 10 characters is too short'))
  as t(uid, title, body, status, expected, why);
select is(split_part(tests.try_as(tests.uid('alice'),
  $$insert into public.bug_reports (user_id, title, body, admin_note) values (auth.uid(), 'Başlık', 'Yeterince uzun metin', 'not')$$),
  ':', 1), '42501', 'users cannot write an admin note');
select is(tests.count_as(tests.uid('admin'), 'select * from public.bug_reports'), 2::bigint, 'admins read every bug report');

-- Storage: course-pdfs only in the own folder and only for admins; releases public.
select is(split_part(tests.try_as(tests.uid(who), format(
  $$insert into storage.objects (bucket_id, name) values (%L, %L)$$, bucket, replace(path, '<me>', tests.uid(who)::text))),
  ':', 1), expected, who || ': ' || why)
from (values
  ('admin', 'course-pdfs', '<me>/x.pdf', 'ok', 'uploads into the own folder'),
  ('admin', 'course-pdfs', 'baskasi/x.pdf', '42501', 'not into another folder'),
  ('admin', 'course-pdfs', '<me>/alt/x.pdf', '42501', 'not into a sub-folder'),
  ('alice', 'course-pdfs', '<me>/x.pdf', '42501', 'a non-admin cannot upload'),
  ('admin', 'releases', 'Kurulum-1.2.3.exe', 'ok', 'uploads a release file'),
  ('alice', 'releases', 'Sahte.exe', '42501', 'a non-admin cannot publish files'))
  as t(who, bucket, path, expected, why);
select is(split_part(tests.try_as(tests.uid('admin'),
  $$insert into storage.objects (bucket_id, name) values ('releases', 'Kurulum-1.2.3.exe')$$), ':', 1), '23505',
  'an existing release name is not overwritten');
select is(tests.count_as(who_id, $$select * from storage.objects where bucket_id = 'releases'$$), 1::bigint,
  'release files are readable by ' || coalesce(who_id::text, 'anon'))
from (values (null::uuid), (tests.uid('alice'))) t(who_id);
select is(tests.count_as(tests.uid(who), $$select * from storage.objects where bucket_id = 'course-pdfs'$$), n::bigint,
  who || ' sees ' || n || ' course PDFs')
from (values ('admin', 1), ('alice', 0)) t(who, n);
select is(tests.rows_as(tests.uid('alice'), $$delete from storage.objects where bucket_id = 'course-pdfs' returning 1$$),
  '[]'::jsonb, 'nobody removes another user''s PDF');
select results_eq($$select public, file_size_limit, allowed_mime_types from storage.buckets where id = 'course-pdfs'$$,
  $$values (false, 20971520::bigint, array['application/pdf'])$$, 'course-pdfs is private with a 20 MB limit');

select * from finish();
rollback;
